#pragma once

class WindowRegistry;

// The users folder's windows: TF_Admin, TF_Role, TF_PwdModi, TF_Xtsd, TF_Bqjl.
void registerUserWindows(WindowRegistry &registry);
