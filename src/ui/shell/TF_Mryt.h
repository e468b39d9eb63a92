#pragma once

#include "maintenance/TipsStore.h"

#include <QDialog>

struct Context;
class QCheckBox;
class QLabel;

// "每日一贴": one tip at a time, browsed with "上一贴"/"下一贴"; leaving
// stores whether it opens after the next login.
class TF_Mryt : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Mryt(Context &ctx, QWidget *parent = nullptr);

    qint64 currentTipId() const { return m_tip.id; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTip(const DailyTip &tip);

    Context &m_ctx;
    DailyTip m_tip;
    QLabel *m_text;
    QCheckBox *m_showAtStart;
};
