#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QLineEdit;
class QRadioButton;
class QSpinBox;

// Where a new account set is kept: "本机文件" (a file in the home folder,
// the default) or "数据库服务器" (a PostgreSQL database, named by its
// host, port, database and user; never a password, which comes from
// PostgreSQL's own sources or is asked for at login). The server fields
// take input only while the server is chosen.
class SetPlaceFields : public QWidget
{
    Q_OBJECT
public:
    explicit SetPlaceFields(QWidget *parent = nullptr);

    // Back to a file, the server fields emptied (the port its default).
    void clear();
    bool onServer() const;
    // The server address the fields name, in its written form; throws
    // Refusal naming what is missing or wrong.
    QString address() const;
    // The fields by the keys the refusals of address() name them with.
    QList<QPair<QString, QWidget *>> faultFields() const;

private:
    void follow();

    QRadioButton *m_file;
    QRadioButton *m_server;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
};
