#pragma once

#include "ReportEditModel.h"

#include <QDialog>
#include <QHash>

struct Context;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QLineEdit;
class QTreeWidget;
class QUndoStack;
class DesignerPanel;
class DesignerScene;
class DesignerView;
class ReportData;

// The designer of one printed form: the page with its bands drawn to scale
// (DesignerScene), the property panels (DesignerPanel) and the list of
// fields, over the edit model (ReportEditModel) that holds the layout, the
// selection and the undo stack. The edits below are the model's; the
// designer adds the clipboard, the files, pictures and the preview.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(Context &ctx, const QString &baseName, QWidget *parent = nullptr);

    ReportEditModel &model() const { return *m_model; }
    const Report &report() const;
    QString baseName() const;
    // Why the template file could not be used ("" when it was, or was missing).
    QString loadProblem() const { return m_problem; }
    QUndoStack *undoStack() const;
    QGraphicsScene *scene() const;
    DesignerView *view() const { return m_view; }

    double gridStep() const { return m_model->gridStep(); }
    void setSnap(bool on) { m_model->setSnap(on); }
    QList<ItemRef> selection() const { return m_model->selection(); }
    void select(const QList<ItemRef> &items) { m_model->select(items); }
    int currentBand() const { return m_model->currentBand(); }
    QRectF sceneBox(ItemRef ref) const { return m_model->sceneBox(ref); }
    void replaceReport(const Report &report, const QString &what, const QString &mergeKey = {})
    {
        m_model->replaceReport(report, what, mergeKey);
    }
    void moveSelection(double dxMm, double dyMm, int toBand = -1) { m_model->moveSelection(dxMm, dyMm, toBand); }
    void resizeSelection(double dwMm, double dhMm) { m_model->resizeSelection(dwMm, dhMm); }
    void alignSelection(Qt::Alignment edge) { m_model->alignSelection(edge); }
    void deleteSelection() { m_model->deleteSelection(); }
    QList<BandKind> missingBands() const { return m_model->missingBands(); }
    void addBand(BandKind kind) { m_model->addBand(kind); }
    QList<ItemRef> itemsInside(const QRectF &sceneRect) const { return m_model->itemsInside(sceneRect); }
    int bandAt(QPointF scenePos, QPointF *inBand = nullptr) const { return m_model->bandAt(scenePos, inBand); }
    void addItem(int band, const ReportItem &item) { m_model->addItem(band, item); }
    void addText(int band, QPointF pos, const QString &text) { m_model->addText(band, pos, text); }
    void changeSelected(const std::function<void(ReportItem &)> &change, const QString &what,
                        const QString &mergeKey = {})
    {
        m_model->changeSelected(change, what, mergeKey);
    }
    QStringList fieldExpressions() const { return m_model->fieldExpressions(); }
    QStringList variableExpressions() const { return m_model->variableExpressions(); }

    // Through the system clipboard: our own MIME type, plus the texts.
    void copySelection();
    // Objects copied by a designer, else plain text as a new text object.
    void paste();
    // A picture file: kept as a path when it lies in the program folder,
    // else its image is kept in the template. False (after a message) when
    // the file is no readable image.
    bool addPicture(int band, const QString &file);

    // Writes the template file (atomically); false and a message on failure.
    bool save();
    // "恢复默认": the file and the designer go back to the shipped layout.
    void restoreDefault(bool ask = true);
    // The rows and variables the preview shows: a stored document of this
    // form when one exists, else demo rows.
    void previewData(ReportData *data, QHash<QString, QString> *variables) const;
    void preview();

    QTreeWidget *fieldTree() const { return m_fields; }
    QLineEdit *textEdit() const;
    QDoubleSpinBox *fontSizeEdit() const;
    QComboBox *dateFormatEdit() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QWidget *buildToolBar();

    Context &m_ctx;
    QString m_problem;
    ReportEditModel *m_model = nullptr;
    DesignerScene *m_scene = nullptr;
    DesignerView *m_view = nullptr;
    DesignerPanel *m_panel = nullptr;
    QTreeWidget *m_fields = nullptr;
};
