#pragma once

#include <QDialog>

struct Context;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// "便签记录": a rich-text memo shared by every operator and account set,
// kept in note.rtf of the home and saved whenever the window closes.
class TF_Bqjl : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Bqjl(Context &ctx, QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }
    // Saves the memo; false (after the error box) when the file cannot be written.
    bool saveNote();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mergeFormat(const QTextCharFormat &format);
    void showCursorFormat();
    void stampTime();
    void find();

    Context &m_ctx;
    QTextEdit *m_editor;
    QLineEdit *m_search;
    QFontComboBox *m_font;
    QSpinBox *m_size;
    QComboBox *m_colour;
    QToolButton *m_bold;
    QToolButton *m_italic;
    QToolButton *m_underline;
};
