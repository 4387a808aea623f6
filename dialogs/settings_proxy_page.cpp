// The proxy rows of the network page: each row (box, host, port) is written whole whenever one
// of its three controls changes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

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

// A value the page cannot read is told like any failed page fill; the rows are still filled, so
// none is left showing old values that the next keystroke would write over the stored ones.
bool TForm8::FillProxyRows(QString* error) {
    const TProxyPage page = ReadProxySettings(error);
    ShowRow(page.Http, ui_->CheckBox3, ui_->Edit2, ui_->Edit3);
    ShowRow(page.Mms, ui_->CheckBox14, ui_->Edit4, ui_->Edit5);
    ShowRow(page.Rtsp, ui_->CheckBox13, ui_->Edit6, ui_->Edit7);
    ShowRow(page.Pna, ui_->CheckBox15, ui_->Edit8, ui_->Edit9);
    proxyRowsRefused_ = 0;
    ui_->PortMessage->clear();
    return error->isEmpty();
}

// The HTTP and MMS ports are numbers: a text that is empty or holds anything but the digits 0-9
// becomes "0", a change of the edit that writes the row with that port. Digits too many for a
// number do not convert: said, and nothing of the row is written (storing the switch, or the MMS
// style, before a port that then failed to convert left a half-written row).
std::optional<int> TForm8::CheckedPort(int row, QLineEdit* port) {
    const QString text = port->text();
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c < u'0' || c > u'9'; })) {
        port->setText(QStringLiteral("0"));
        return std::nullopt;
    }
    const std::optional<int> number = ProxyPort(text);
    // Another row's edit cleared the message of a refused one, which still showed a tick nothing
    // had stored: the message stays while any row's last change is refused.
    const int bit = 1 << row;
    if (number) proxyRowsRefused_ &= ~bit;
    else proxyRowsRefused_ |= bit;
    if (!number) ui_->PortMessage->setText(QStringLiteral("端口“%1”不是有效的数字，未保存。").arg(text));
    else if (!proxyRowsRefused_) ui_->PortMessage->clear();
    return number;
}

namespace {

// The stored state of one row (0 HTTP, 1 MMS).
Qt::CheckState StoredState(int row) {
    const TProxyPage page = ReadProxySettings();
    return (row == 0 ? page.Http : page.Mms).State;
}

template <typename Port, typename Write>
void WriteRow(QCheckBox* box, QLineEdit* host, const Port& port, QLabel* message, Write write) {
    const bool on = RowOn(box);
    QString error;
    if (!write(on, host->text(), port, &error)) message->setText(error);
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
    if (const std::optional<int> port = CheckedPort(0, ui_->Edit3))
        WriteRow(ui_->CheckBox3, ui_->Edit2, *port, ui_->PortMessage, WriteHttpProxy);
    else if (proxyRowsRefused_ & 1)
        ShowStoredBox(ui_->CheckBox3, 0);
}

void TForm8::CheckBox14Click() {
    if (Loading) return;
    if (const std::optional<int> port = CheckedPort(1, ui_->Edit5))
        WriteRow(ui_->CheckBox14, ui_->Edit4, *port, ui_->PortMessage, WriteMmsProxy);
    else if (proxyRowsRefused_ & 2)
        ShowStoredBox(ui_->CheckBox14, 1);
}

// The RealAudio ports are texts, stored as typed.
void TForm8::CheckBox13Click() {
    if (Loading) return;
    WriteRow(ui_->CheckBox13, ui_->Edit6, ui_->Edit7->text(), ui_->PortMessage,
             [](bool on, const QString& host, const QString& port, QString* error) {
                 return WriteRealProxy(QStringLiteral("RTSP"), on, host, port, error);
             });
}

void TForm8::CheckBox15Click() {
    if (Loading) return;
    WriteRow(ui_->CheckBox15, ui_->Edit8, ui_->Edit9->text(), ui_->PortMessage,
             [](bool on, const QString& host, const QString& port, QString* error) {
                 return WriteRealProxy(QStringLiteral("PNA"), on, host, port, error);
             });
}
