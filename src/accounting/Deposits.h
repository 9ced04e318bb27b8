#pragma once
// The Deposits window: the payouts an app pays to the driver, one row per deposit with its
// date, app, amount received, reconciled flag, the fee the app withheld and notes.
#include "accounting/AppRecordEditor.h"

class QCheckBox;

namespace corvella {

class Label;
class TextField;

class Deposits : public AppRecordEditor {
    Q_OBJECT
public:
    Deposits();
    QString className() const override { return QStringLiteral("Deposits"); }

    void pmApp_Change();

protected:
    const Texts& texts() const override;
    QString tableName() const override { return QStringLiteral("Deposit"); }
    QString helpPage() const override { return QStringLiteral("deposits"); }
    IdPlace idPlace() const override { return IdPlace::KeyColumn; }
    int columnCount() const override { return 5; }
    void setUpList() override;
    QString defaultColumnWidths() const override { return QStringLiteral("80,95,70,60,50"); }
    // Wide enough for the Fee column beside the list's scroll bar.
    QSize noRowSize() const override { return {674, 0}; }
    void prepare() override;
    bool restoreAfterPrepare() const override { return true; }
    void addListRow(const RecordSet& rs) override;
    QList<QWidget*> fieldControls() const override;
    QList<QWidget*> tabFields() const override;
    QWidget* firstField() const override;
    void fillFields(const RecordSet& rs) override;
    void clearMissingRecord() override;
    DatabaseRecord newRecord() const override;
    QStringList newListRow() const override;
    // The shared checks, then the fee: a number of 0 or more.
    bool checkFields() override;
    void writeFields(RecordSet& rs) override;
    void rewriteListRow(int row) override;

private:
    Label* lbDate;
    Label* lbMonthlyApp;
    Label* lbAmount;
    QCheckBox* cbRecon;
    Label* lbFee;
    TextField* tfFee;
    Label* lbNotes1;
};

} // namespace corvella
