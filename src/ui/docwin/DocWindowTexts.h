#pragma once

#include <QString>
#include <QStringList>

struct DocumentKind;

// The captions and questions in which the document windows of the kinds
// differ beyond the kind table: labels, buttons, the dialogs' captions and
// which optional controls a kind's window has. Kinds without their own entry
// get neutral texts made from the kind's caption.
struct DocWindowTexts
{
    QString windowName;      // "TF_Cgjh": the registry name and the object name
    QStringList tabs;        // entry, pending, query
    QString dateLabel;       // "入库日期："
    QString partnerLabel;    // "供货商："
    QString addGoodsButton;  // "老商品添加(F2)"
    bool newGoodsButton = false;  // "新商品添加(F9)"
    bool importButton = false;    // "单据导入"
    QString amountLabel;     // "应付金额："
    QString paidLabel;       // "实付金额：" (empty: the kind has no paid field)
    bool settlementBox = false;
    QString fixedSettlement; // shown instead of the box ("余款记入应付帐款")
    QString lineDialogCaption;
    QString lineDialogCaptionSecond; // the return window's caption of a shared dialog
    QString priceLabel;      // "参考进价："
    bool purchaseHistory = false;
    QString pickerCaption;
    QStringList pendingExplanation;
    QString saveQuestion;
    QString deleteLineQuestion;
    bool partnerLockedWithLines = false; // returns hold goods of one partner
    bool partnerNeededToAdd = false;     // "请选择供货商！" before the picker opens
    QString title;           // the big caption above the entry (production)
};

const DocWindowTexts &docWindowTexts(const DocumentKind &kind);
