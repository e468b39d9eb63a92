#pragma once

#include <QDialog>

struct Context;
class QLabel;
class QLineEdit;

// "简码修改": the pinyin initials of one goods.
class TF_Spxxgl_JmModi : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(Context &ctx, QWidget *parent = nullptr);
    // Shows the goods's name and initials; false when it cannot be read.
    bool setGoods(const QString &code);
    QLineEdit *initialsEdit() const { return m_initials; }
    bool save();

private:
    Context &m_ctx;
    QString m_code;
    QLabel *m_name;
    QLineEdit *m_initials;
};
