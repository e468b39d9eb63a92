#include "GuardedAction.h"

#include "core/Errors.h"
#include "ui/common/Prompter.h"

bool runGuarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Refusal &e) {
        Prompter::instance().info(parent, e.text());
    } catch (const DbError &e) {
        Prompter::instance().error(parent, e.message());
    }
    return false;
}
