// Form4, the date and time picker.
#include "messaging/date_time_picker.h"

#include "messaging/scheduled_tasks.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/geometry.h"
#include "platform/graphical_button.h"

#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QTimeEdit>

namespace messaging {

using namespace platform;

namespace {
// Tab and Shift+Tab leave the picker for the next and previous control, as every other control does; the
// arrow keys and the cursor move between its day, month and year (or hour, minute and second).
template <class Edit> class PickerEdit : public Edit {
  public:
    using Edit::Edit;

  protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

template <class W> W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}
} // namespace

Form4::Form4(const Clock& clock, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    // No caption bar and none of its buttons; the window draws its fixed single border itself (paintEvent),
    // since a window manager gives such a window no frame at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setFixedSize(twips(4035), twips(900));
    setFont(uiFont(8.25));

    Label1 = place(new QLabel(QStringLiteral("Tarih :"), this), "Label1", 0, 90, 735, 315);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    DTPicker1 = place(new PickerEdit<QDateEdit>(this), "DTPicker1", 750, 60, 1245, 315);
    DTPicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPicker1->setCalendarPopup(true);
    // The task grid's date cells hold these years.
    DTPicker1->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    Label2 = place(new QLabel(QStringLiteral("Saat :"), this), "Label2", 2010, 90, 735, 315);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    DTPicker2 = place(new PickerEdit<QTimeEdit>(this), "DTPicker2", 2760, 60, 1245, 315);
    DTPicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Command1 = place(new CommandButton(QStringLiteral("Tamam"), this), "Command1", 270, 480, 1725, 405);
    Command2 = place(new CommandButton(QStringLiteral("İptal"), this), "Command2", 2070, 480, 1725, 405);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);

    Form_Load(clock);
}

void Form4::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // One pixel along the window's edge, inside its designed size: the design keeps its controls clear of it.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Form4::Form_Load(const Clock& clock) {
    tarih.clear();
    saat.clear();
    const QDateTime now = clock.now();
    DTPicker1->setDate(now.date());
    DTPicker2->setTime(now.time());
}

void Form4::Command1_Click() {
    tarih = gorevTarihi(DTPicker1->date());
    saat = gorevSaati(DTPicker2->time());
    Command2->click();
}

void Form4::Command2_Click() {
    close();
}

void TarihSaat_Sec(QWidget* owner, QString& tarih, QString& saat, DialogService& dialogs,
                   const Clock& clock) {
    Form4 form4(clock, owner);
    dialogs.showModal(&form4);
    tarih = form4.tarih;
    saat = form4.saat;
}

} // namespace messaging
