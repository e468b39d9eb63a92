#pragma once

class QWidget;

// Places a dialog over the window it was opened from: centred on it and kept
// on the screen, but never over the main window's banner (the widget named
// "mainBanner" of any window it was opened from, directly or not): a dialog
// that would cover it moves down below it, and one too tall to fit there is
// made shorter when it may be resized. Call it once the dialog is shown.
void placeOverParent(QWidget *dialog);

// Keeps a working window within the window that opens it: each time it is
// shown it is made no larger than that window and the screen (as far as its
// layout lets it shrink) and centred over it. A preset size wider than the
// main window thus never opens past it.
void keepWithinOwner(QWidget *window);
