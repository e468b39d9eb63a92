#pragma once

#include "reports/Report.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointF>

struct Context;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QLineEdit;
class QTreeWidget;
class QUndoStack;
class DesignerView;

// Where an object sits in the report: its band's index in Report::bands and
// its index in that band's items.
struct ItemRef
{
    int band = -1;
    int item = -1;
    bool operator==(const ItemRef &) const = default;
};

// The designer of one printed form: the page with its bands drawn to scale
// (scene units are millimetres), the objects of the template on them. Every
// change goes through the undo stack as a whole-report snapshot, so undo
// gives back exactly the layout that was there; the steps of one spin box on
// the same objects count as one change.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(Context &ctx, const QString &baseName, QWidget *parent = nullptr);

    const Report &report() const { return m_report; }
    QString baseName() const { return m_base; }
    // Why the template file could not be used ("" when it was, or was missing).
    QString loadProblem() const { return m_problem; }
    QUndoStack *undoStack() const { return m_undo; }
    QGraphicsScene *scene() const { return m_scene; }
    DesignerView *view() const { return m_view; }

    // The grid objects snap to, in millimetres; 0 turns snapping off.
    double gridStep() const { return m_snap ? m_grid : 0; }
    void setSnap(bool on);

    QList<ItemRef> selection() const { return m_selection; }
    void select(const QList<ItemRef> &items);
    // The band a new object goes into: the selection's, else the detail band.
    int currentBand() const;
    // Where an object is drawn, in scene millimetres.
    QRectF sceneBox(ItemRef ref) const;

    // Every edit below is one undo step. Edits with the same non-empty
    // mergeKey that follow one another on the same selection become one step.
    void replaceReport(const Report &report, const QString &what, const QString &mergeKey = {});
    // Moves by the distance; with `toBand` (another band's index) the
    // objects go into that band, keeping where they are on the page.
    void moveSelection(double dxMm, double dyMm, int toBand = -1);
    void resizeSelection(double dwMm, double dhMm);
    // To the first selected object; a single object is centred in its band
    // (Qt::AlignHCenter, Qt::AlignVCenter).
    void alignSelection(Qt::Alignment edge);
    void deleteSelection();
    // Through the system clipboard: our own MIME type, plus the texts.
    void copySelection();
    // Objects copied by a designer, else plain text as a new text object.
    void paste();
    // A band of a kind the form lacks, in its place in print order.
    void addBand(BandKind kind);
    QList<BandKind> missingBands() const;
    // The objects lying wholly inside the scene rectangle.
    QList<ItemRef> itemsInside(const QRectF &sceneRect) const;
    int bandAt(QPointF scenePos, QPointF *inBand = nullptr) const;
    // A new object in band `band` at pos (mm from the band's corner); selected.
    void addItem(int band, const ReportItem &item);
    void addText(int band, QPointF pos, const QString &text);
    // A picture file: kept as a path when it lies in the program folder,
    // else its image is kept in the template. False (after a message) when
    // the file is no readable image.
    bool addPicture(int band, const QString &file);
    void changeSelected(const std::function<void(ReportItem &)> &change, const QString &what,
                        const QString &mergeKey = {});

    // The data-set fields and variables this form's prints provide, as the
    // bracketed expressions a text item takes.
    QStringList fieldExpressions() const;
    QStringList variableExpressions() const;

    // Writes the template file (atomically); false and a message on failure.
    bool save();
    // "恢复默认": the file and the designer go back to the shipped layout.
    void restoreDefault(bool ask = true);
    // The rows and variables the preview shows: a stored document of this
    // form when one exists, else demo rows.
    void previewData(class ReportData *data, QHash<QString, QString> *variables) const;
    void preview();

    QTreeWidget *fieldTree() const { return m_fields; }
    QLineEdit *textEdit() const { return m_text; }
    QDoubleSpinBox *fontSizeEdit() const { return m_size; }
    QComboBox *dateFormatEdit() const { return m_dateFormat; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    friend class DesignerView;
    friend class ReportEdit;
    void setReport(const Report &report, const QList<ItemRef> &selection);
    void push(const Report &after, const QList<ItemRef> &afterSelection, const QString &what,
              const QString &mergeKey = {});
    void rebuildScene();
    void refreshPanel();
    QWidget *buildPanel();
    QWidget *buildPagePanel();
    QWidget *buildToolBar();
    ItemRef itemAt(QPointF scenePos) const;
    QPointF bandOrigin(int band) const;
    double snap(double v) const;
    QImage pictureOf(const ReportItem &item);
    void applyFormat(const QString &suffix, bool date, const QString &what);

    Context &m_ctx;
    QString m_base;
    QString m_problem;
    Report m_report;
    QList<ItemRef> m_selection;
    QHash<QByteArray, QImage> m_pictures;   // read once per file or embedded picture
    QUndoStack *m_undo;
    QGraphicsScene *m_scene;
    DesignerView *m_view;
    QTreeWidget *m_fields = nullptr;
    QList<double> m_bandTops;      // scene y of each band's drawing area
    bool m_snap = true;
    double m_grid = 1;
    bool m_refreshing = false;

    // Property panel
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
    // Page panel
    QList<QDoubleSpinBox *> m_page;       // width height, margins l t r b
    QCheckBox *m_landscape = nullptr;
};
