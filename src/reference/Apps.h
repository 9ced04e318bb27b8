/*
 * Declares Apps as a RecordEditor over the App table, listed by ListOrder in four columns;
 * Apps.cpp holds the bodies of these hooks.
 */
#pragma once
// The Apps window: the delivery services the driver works for, in list order.
#include "reference/RecordEditor.h"

class QCheckBox;

namespace corvella {

class Label;
class TextField;

class Apps : public RecordEditor {
    Q_OBJECT
public:
    Apps();
    QString className() const override { return QStringLiteral("Apps"); }


protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("App"); }
    QString listQuery() const override { return QStringLiteral("Select * from App Order by ListOrder"); }
    QString helpPage() const override { return QStringLiteral("apps"); }
    QList<InUseGuard> inUseGuards() const override;
    // This must agree with the four headings in setUpList and the four cells in addListRow.
    int columnCount() const override { return 4; }
    void setUpList() override;
    // Widths for Name, Abbreviation, Active and Order, in the order of the headings.
    QString defaultColumnWidths() const override { return QStringLiteral("100,125,50,50"); }
    // Wide enough for the Order column beside the list's scroll bar.
    QSize noRowSize() const override { return {634, 0}; }
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QWidget* firstField() const override;
    void clearFields() override;
    void fillFields(const RecordSet& rs) override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    bool checkFields() override;
    void writeFields(RecordSet& rs) override;
    void rewriteListRow(int row) override;

private:
    Label* lbName;
    TextField* tfName;
    Label* lbAbbreviation;
    TextField* tfAbbreviation;
    Label* lbOrder;
    TextField* tfOrder;
    QCheckBox* cbActive;
};

} // namespace corvella
