/*
 * A form that gathers where an account set is kept and turns the server fields into one address
 * string. The radio buttons hold the choice, and follow() enables or disables the server fields
 * from it. The constructor ends in clear(), so a new form and a cleared one start from the same
 * state. The address itself is composed by ServerAddress, and faultFields() lets a caller lead the
 * user to the field a refusal names.
 */
#include "SetPlaceFields.h"

#include "core/Errors.h"
#include "core/ServerAddress.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultPort = 5432;

} // namespace

SetPlaceFields::SetPlaceFields(QWidget *parent)
    : QWidget(parent), m_file(new QRadioButton(u"本机文件"_s)), m_server(new QRadioButton(u"数据库服务器"_s)),
      m_host(new QLineEdit), m_port(new QSpinBox), m_database(new QLineEdit), m_user(new QLineEdit)
{
    setObjectName(u"SetPlaceFields"_s);
    m_file->setObjectName(u"rb_File"_s);
    m_server->setObjectName(u"rb_Server"_s);
    m_host->setObjectName(u"edt_Host"_s);
    m_port->setObjectName(u"spn_Port"_s);
    m_database->setObjectName(u"edt_Database"_s);
    m_user->setObjectName(u"edt_User"_s);
    m_host->setMaxLength(255);
    m_database->setMaxLength(63);
    m_user->setMaxLength(63);
    m_port->setRange(1, 65535);
    m_host->setPlaceholderText(u"主机名、IP地址或套接字目录"_s);
    auto *group = new QButtonGroup(this);
    group->addButton(m_file);
    group->addButton(m_server);
    m_file->setChecked(true);

    auto *choice = new QHBoxLayout;
    choice->setContentsMargins(0, 0, 0, 0);
    choice->addWidget(m_file);
    choice->addWidget(m_server);
    choice->addStretch(1);
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(20, 0, 20, 0);
    form->setVerticalSpacing(12);
    form->addRow(u"帐套位置："_s, choice);
    form->addRow(u"服务器："_s, m_host);
    form->addRow(u"端口："_s, m_port);
    form->addRow(u"数据库："_s, m_database);
    form->addRow(u"用户："_s, m_user);
    // One connection is enough: the buttons exclude each other, so every switch also toggles this
    // one.
    connect(m_server, &QRadioButton::toggled, this, &SetPlaceFields::follow);
    clear();
}

void SetPlaceFields::clear()
{
    m_file->setChecked(true);
    m_host->clear();
    m_port->setValue(kDefaultPort);
    m_database->clear();
    m_user->clear();
    // Called directly because toggled() fires only on a change. In the constructor the server
    // button was never checked, so without this call the server fields would start enabled.
    follow();
}

bool SetPlaceFields::onServer() const
{
    return m_server->isChecked();
}

void SetPlaceFields::follow()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_host, m_port, m_database, m_user})
        w->setEnabled(onServer());
}

QString SetPlaceFields::address() const
{
    // The default port is passed as 0 and others as they are: 5432 gives 0, 5433 gives 5433.
    const int port = m_port->value() == kDefaultPort ? 0 : m_port->value();
    return ServerAddress::fromParts(m_host->text(), port, m_database->text(), m_user->text()).toString();
}

QList<QPair<QString, QWidget *>> SetPlaceFields::faultFields() const
{
    return {{RefusalField::Address, m_host}, {ServerAddress::DatabaseField, m_database}};
}
