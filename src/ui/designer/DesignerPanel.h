#pragma once

#include "ReportEditModel.h"

#include <QList>
#include <QObject>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

// The designer's property panels: the selected objects' text, font,
// alignment, frame, formats and geometry with the current band's height,
// and the page's paper and margins. Each change is one edit of the model;
// the panels follow the model's selection.
class DesignerPanel : public QObject
{
    Q_OBJECT

public:
    DesignerPanel(ReportEditModel &model, QObject *parent = nullptr);

    // Owned by whoever lays them out.
    QWidget *objectPanel() const { return m_objectPanel; }
    QWidget *pagePanel() const { return m_pagePanel; }

    QLineEdit *textEdit() const { return m_text; }
    QDoubleSpinBox *fontSizeEdit() const { return m_size; }
    QComboBox *dateFormatEdit() const { return m_dateFormat; }

    void refresh();

private:
    QWidget *buildObjectPanel();
    QWidget *buildPagePanel();

    ReportEditModel &m_model;
    QWidget *m_objectPanel = nullptr;
    QWidget *m_pagePanel = nullptr;
    bool m_refreshing = false;

    QLineEdit *m_text = nullptr;
    QComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_wrap = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QList<QCheckBox *> m_frame;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QComboBox *m_decimals = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QString m_shownDateFormat;            // the selected text's date format, "" for none
    QList<QDoubleSpinBox *> m_geometry;   // x y w h
    QDoubleSpinBox *m_bandHeight = nullptr;
    QList<QDoubleSpinBox *> m_page;       // width height, margins l t r b
    QCheckBox *m_landscape = nullptr;
};
