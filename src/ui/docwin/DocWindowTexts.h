#pragma once

#include <QString>
#include <QStringList>

struct DocumentKind;

// The captions and questions in which the document windows of the kinds
// differ beyond the kind table: labels, buttons, the dialogs' captions and
// which optional controls a kind's window has, chosen by what the kind is
// (its family and whether it is a return).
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

    // The partner picker over the entry tab.
    QString pickerSearchLabel;    // "查找供货商(F2)："
    QString pickerAddButton;      // "添加供货商(F8)"; empty: the picker adds none
    // The entry tab's further buttons.
    QString kitButton;            // "材料套料出库(F3)": the kit issue
    bool saveKeyOnEveryTab = false; // F5 saves the entry document whatever tab is shown
    QString importCaption;        // "单据导入"
    QStringList entryMenu;        // add, modify, delete
    QString settlementList;       // the settlement texts' list ("cg", "xs")
    bool editableTotal = false;   // the total is a field the clerk may overwrite
    // Stock counts: the two totals instead of an amount.
    QString bookTotalLabel;       // "库存数量："
    QString countedTotalLabel;    // "盘点数量："

    // The pending tab.
    QString pendingKeyLabel;      // "请输入单据相关信息进行查询："
    QString pendingPartnerLabel;  // "供货商名称："; empty: no partner field
    bool partnerFilterPanel = false; // the partner field opens the filter panel

    // The query tab.
    QString queryDateLabel;       // "查询时间："
    QString queryPartnerLabel;    // "供货商名称："; empty: no partner field
    // The caption of the one keyword field that matches the number or the
    // partner ("供货商/单据号："), for the kinds whose key is either
    // (DocumentViews::keyIsPartnerOrNumber).
    QString queryEitherLabel;
    QString queryKeyLabel;        // "单据编号信息：" (the document view)
    QString queryKeyGoodsLabel;   // "商品名称编号：" (the goods views)
    QString queryDepartmentLabel; // "领用部门："
    bool goodsView = true;        // the view "汇总表" exists
    bool summaryFirst = false;    // the view choice starts with "汇总表"
    QString postingPartnerLabel;  // the posting dialog's partner label
    QString postingAmountLabel;   // "应付金额："
    QString postingPaidLabel;     // "实付金额："
};

const DocWindowTexts &docWindowTexts(const DocumentKind &kind);
