// The proxy rows of the network page: each row (box, host, port) is written whole whenever one
// of its three controls changes, and only with a port from 1 to 65535.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/settings_dialog.h"
#include "dialogs/settings_proxy.h"
#include "ui_settings_dialog.h"

namespace {

void ShowRow(const TProxyRow& row, QCheckBox* box, QLineEdit* host, QLineEdit* port) {
    box->setTristate(row.State == Qt::PartiallyChecked);
    box->setCheckState(row.State);
    if (row.Host) host->setText(*row.Host);
    if (row.Port) port->setText(*row.Port);
    box->setEnabled(row.Available);
    host->setEnabled(row.Available);
    port->setEnabled(row.Available);
}

// A grayed box counts as off; once the user clicks it, it is a plain two-state box again.
bool RowOn(QCheckBox* box) {
    if (box->checkState() == Qt::PartiallyChecked) return false;
    box->setTristate(false);
    return box->isChecked();
}

}  // namespace

void TForm8::ConnectProxyRows() {
    const auto row = [this](QCheckBox* box, QLineEdit* host, QLineEdit* port, void (TForm8::*handler)()) {
        connect(box, &QCheckBox::clicked, this, handler);
        connect(host, &QLineEdit::textChanged, this, handler);
        connect(port, &QLineEdit::textChanged, this, handler);
    };
    row(ui_->CheckBox3, ui_->Edit2, ui_->Edit3, &TForm8::CheckBox3Click);
    row(ui_->CheckBox14, ui_->Edit4, ui_->Edit5, &TForm8::CheckBox14Click);
    row(ui_->CheckBox13, ui_->Edit6, ui_->Edit7, &TForm8::CheckBox13Click);
    row(ui_->CheckBox15, ui_->Edit8, ui_->Edit9, &TForm8::CheckBox15Click);
}

void TForm8::FillProxyRows() {
    const TProxyPage page = ReadProxySettings();
    ShowRow(page.Http, ui_->CheckBox3, ui_->Edit2, ui_->Edit3);
    ShowRow(page.Mms, ui_->CheckBox14, ui_->Edit4, ui_->Edit5);
    ShowRow(page.Rtsp, ui_->CheckBox13, ui_->Edit6, ui_->Edit7);
    ShowRow(page.Pna, ui_->CheckBox15, ui_->Edit8, ui_->Edit9);
    proxyRowsRefused_ = 0;
    ui_->PortMessage->clear();
}

// Another row's edit cleared the message of a refused one, which still showed a tick nothing had
// stored: the message stays while any row's last change is refused.
bool TForm8::PortAccepted(int row, const QString& port) {
    const int bit = 1 << row;
    if (ProxyPort(port)) proxyRowsRefused_ &= ~bit;
    else proxyRowsRefused_ |= bit;
    if (proxyRowsRefused_) ui_->PortMessage->setText(QStringLiteral("端口必须是1到65535之间的数字，未保存。"));
    else ui_->PortMessage->clear();
    return !(proxyRowsRefused_ & bit);
}

namespace {

// The stored state of one row (0 HTTP, 1 MMS, 2 RTSP, 3 PNA).
Qt::CheckState StoredState(int row) {
    const TProxyPage page = ReadProxySettings();
    const TProxyRow* rows[] = {&page.Http, &page.Mms, &page.Rtsp, &page.Pna};
    return rows[row]->State;
}

template <typename Write>
void WriteRow(QCheckBox* box, QLineEdit* host, QLineEdit* port, QLabel* message, Write write) {
    const bool on = RowOn(box);
    const std::optional<int> number = ProxyPort(port->text());
    if (!number) return;
    QString error;
    if (!write(on, host->text(), *number, &error)) message->setText(error);
}

// A refused row's box goes back to what is stored: a tick the page showed was never kept.
void ShowStoredBox(QCheckBox* box, int row) {
    const Qt::CheckState stored = StoredState(row);
    box->setTristate(stored == Qt::PartiallyChecked);
    box->setCheckState(stored);
}

}  // namespace

void TForm8::CheckBox3Click() {
    if (Loading) return;
    if (!PortAccepted(0, ui_->Edit3->text())) return ShowStoredBox(ui_->CheckBox3, 0);
    WriteRow(ui_->CheckBox3, ui_->Edit2, ui_->Edit3, ui_->PortMessage, WriteHttpProxy);
}

void TForm8::CheckBox14Click() {
    if (Loading) return;
    if (!PortAccepted(1, ui_->Edit5->text())) return ShowStoredBox(ui_->CheckBox14, 1);
    WriteRow(ui_->CheckBox14, ui_->Edit4, ui_->Edit5, ui_->PortMessage, WriteMmsProxy);
}

void TForm8::CheckBox13Click() {
    if (Loading) return;
    if (!PortAccepted(2, ui_->Edit7->text())) return ShowStoredBox(ui_->CheckBox13, 2);
    WriteRow(ui_->CheckBox13, ui_->Edit6, ui_->Edit7, ui_->PortMessage, [](bool on, const QString& host, int port, QString* error) {
        return WriteRealProxy(QStringLiteral("RTSP"), on, host, port, error);
    });
}

void TForm8::CheckBox15Click() {
    if (Loading) return;
    if (!PortAccepted(3, ui_->Edit9->text())) return ShowStoredBox(ui_->CheckBox15, 3);
    WriteRow(ui_->CheckBox15, ui_->Edit8, ui_->Edit9, ui_->PortMessage, [](bool on, const QString& host, int port, QString* error) {
        return WriteRealProxy(QStringLiteral("PNA"), on, host, port, error);
    });
}
