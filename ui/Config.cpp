#include "ui/Config.h"

#include "core/MapMask.h"
#include "core/Paths.h"
#include "core/ScRegistry.h"
#include "ui/HandlerGuard.h"
#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"
#include "ui/support/WindowPlacement.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <exception>
#include <iterator>
#include <utility>

namespace zelvane {
namespace {

// The client area of a 408 by 381 window once its frame and caption are taken off.
constexpr QSize kClientSize(400, 354);
// Capital W, unlike kDefaultWindowName ("Brood war"), which loading gives an empty stored name: both are
// the program's own, and a player who relies on either finds it unchanged.
constexpr const char* kDefaultReceiver = "Brood War";

QLineEdit* addEdit(QWidget* parent, const char* name, QRect geometry, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(readOnly);
    place(edit, name, geometry);
    return edit;
}

QRadioButton* addRadio(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* radio = new QRadioButton(text, parent);
    QPalette palette = radio->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    radio->setPalette(palette);
    // Only the checked button of the group is a stop of the Tab key.
    radio->setFocusPolicy(Qt::ClickFocus);
    // Connected before any button is checked, so that the first setChecked already sets the focus
    // policy. When the choice moves from All to Broodwar, All drops to ClickFocus and Broodwar
    // gets StrongFocus, which moves the group's single Tab stop along with the choice.
    QObject::connect(radio, &QRadioButton::toggled, radio, [radio](bool checked) {
        radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    });
    place(radio, name, geometry);
    return radio;
}

} // namespace

TConfigForm::TConfigForm(QWidget* owner, FScRegistry& registry, Dialogs& dialogs, GameLocator& gameLocator)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_registry(registry), m_dialogs(dialogs),
      m_openDialog1(QStringLiteral("OpenDialog1"), QStringLiteral("*.exe"), &gameLocator),
      m_openDialog2(QStringLiteral("OpenDialog2"), {}, &gameLocator)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Configuration"));
    // Closing only hides the window, and must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    applyWindowStyle(this);
    resize(kClientSize);
    buildProgramGroup();
    buildFolderGroup();
    buildMapTypeGroup();
    buildReceiverGroup();
    m_speedButton2 = makeSpeedButton(this, "SpeedButton2", QStringLiteral("&Close"), {289, 306, 103, 26});
    connect(m_speedButton2, &QAbstractButton::clicked, this, &TConfigForm::SpeedButton2Click);
    // Escape closes through close(), so it saves as the close box and "&Close" do.
    closeByKeyboard(this, m_speedButton2);
    keepOnScreen(this);
    setFocusOrder();
}

void TConfigForm::buildProgramGroup()
{
    // The caption spans rows 8 to 20 and the bevel starts at row 16, so they overlap. Qt stacks
    // later children higher, which is why the bevel is made first.
    addBevel(this, "Bevel1", {8, 16, 385, 57}, QFrame::Sunken);
    addGroupCaption(this, "Label1", QStringLiteral("Program to launch"), {11, 8, 104, 13});
    m_editStacraftFile = addEdit(this, "EditStacraftFile", {16, 35, 305, 21}, true);
    m_button1 = addBoldButton(this, "Button1", QStringLiteral("..."), {336, 32, 49, 25});
    connect(m_button1, &QPushButton::clicked, this, &TConfigForm::Button1Click);
}

void TConfigForm::buildFolderGroup()
{
    addBevel(this, "Bevel2", {7, 92, 385, 57}, QFrame::Sunken);
    addGroupCaption(this, "Label2", QStringLiteral("Starcraft Dir"), {11, 80, 70, 13});
    m_editScDir = addEdit(this, "EditScDir", {16, 115, 305, 21}, true);
    m_button2 = addBoldButton(this, "Button2", QStringLiteral("..."), {336, 112, 49, 25});
    connect(m_button2, &QPushButton::clicked, this, &TConfigForm::Button2Click);
}

void TConfigForm::buildMapTypeGroup()
{
    addBevel(this, "Bevel3", {7, 168, 385, 57}, QFrame::Raised);
    addGroupCaption(this, "Label3", QStringLiteral("Map Extensions"), {11, 160, 90, 13});
    m_radioButtonAll = addRadio(this, "RadioButtonAll", QStringLiteral("All (Scm,Scx)"), {16, 192, 113, 17});
    m_radioButtonBroodwar =
        addRadio(this, "RadioButtonBroodwar", QStringLiteral("Broodwar(Scx)"), {140, 192, 113, 17});
    m_radioButtonstarcraft =
        addRadio(this, "RadioButtonstarcraft", QStringLiteral("Starcraft(Scm)"), {272, 192, 113, 17});
    // Radio buttons with the same parent exclude one another, so checking one clears the other
    // two. Another radio button placed directly on this window would join the group.
    m_radioButtonAll->setChecked(true);
}

void TConfigForm::buildReceiverGroup()
{
    addBevel(this, "Bevel4", {7, 240, 385, 57}, QFrame::Raised);
    addGroupCaption(this, "Label5", QStringLiteral("Zelvane Agent"), {11, 232, 160, 13});
    addGroupCaption(this, "Label4", QStringLiteral("Window name to send information about the map selected"),
                    {17, 249, 329, 13});
    m_editWindowName = addEdit(this, "EditWindowName", {16, 267, 305, 21}, false);
    m_editWindowName->setToolTip(QStringLiteral("Dbl click me for default value!"));
    m_editWindowName->installEventFilter(this);
}

void TConfigForm::setFocusOrder()
{
    QWidget* const chain[] = {m_editStacraftFile,
                              m_button1,
                              m_editScDir,
                              m_button2,
                              m_radioButtonAll,
                              m_radioButtonBroodwar,
                              m_radioButtonstarcraft,
                              m_editWindowName,
                              m_speedButton2};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TConfigForm::showEvent(QShowEvent* event)
{
    // Only a hidden window being shown loads the settings; one merely brought to the front keeps its edits.
    if (!event->spontaneous()) {
        // Runs before the base handler, so the fields are filled by the time the show event is
        // finished.
        FormShow();
        centreOnFirstShow(this, m_placed);
    }
    QWidget::showEvent(event);
}

void TConfigForm::closeEvent(QCloseEvent* event)
{
    // Reached by the Close button through close() and by the window's own close control alike, so
    // both save. Ignoring the event leaves the window open with its edits intact.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TConfigForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editWindowName && event->type() == QEvent::MouseButtonDblClick) {
        EditWindowNameDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TConfigForm::FormShow()
{
    m_toldFailure.clear();
    if (!runHandler(m_dialogs, [this] { m_registry.LoadSettings(); }))
        return;
    showWindowName(m_registry.WindowName);
    showProgram(m_registry.StarcraftExe);
    m_editScDir->setText(fromBytes(m_registry.ScDir));
    checkMapType(m_registry.Extensions);
}

bool TConfigForm::FormClose()
{
    std::string exe = m_program;
    std::string ext = checkedMapType();
    std::string window = windowNameText();
    try {
        m_registry.SaveSettings(exe, ext, window);
    } catch (const std::exception& failure) {
        return closesAfterFailure({failure.what(), exe, ext, window});
    }
    m_toldFailure.clear();
    return runHandler(m_dialogs, [this] { m_registry.LoadSettings(); });
}

// The window stays open at a failed save, so that the player sees what was not saved. The same save
// failing in the same way at the next close closes it: a file that cannot be written would otherwise keep
// the window from ever closing, and the player has been told.
bool TConfigForm::closesAfterFailure(std::vector<std::string> failureAndValues)
{
    bool told = failureAndValues == m_toldFailure;
    if (!told)
        m_dialogs.error(errorBoxText(failureAndValues.front()));
    m_toldFailure = std::move(failureAndValues);
    return told;
}

void TConfigForm::Button1Click()
{
    m_openDialog1.run(this, [this](const std::string& path) { OpenDialog1SelectionChange(path); });
}

void TConfigForm::OpenDialog1SelectionChange(const std::string& path)
{
    showProgram(path);
}

void TConfigForm::Button2Click()
{
    m_openDialog2.run(this, [this](const std::string& path) { OpenDialog2SelectionChange(path); });
}

void TConfigForm::OpenDialog2SelectionChange(const std::string& path)
{
    std::string folder = m_registry.gameFolderOfFile(path);
    m_editScDir->setText(fromBytes(folder));
    runHandler(m_dialogs, [&] {
        m_registry.SetInstallPath(folder);
        m_registry.ScDir = m_registry.GetInstallPath();
    });
}

void TConfigForm::EditWindowNameDblClick()
{
    // Changes the edit alone. m_windowName still holds the loaded name, so windowNameText can see
    // that the text differs.
    m_editWindowName->setText(QString::fromLatin1(kDefaultReceiver));
}

void TConfigForm::SpeedButton2Click()
{
    close();
}

void TConfigForm::showProgram(const std::string& path)
{
    // The path is kept as bytes beside its displayed text, and FormClose saves these bytes. The
    // edit is read-only, so the two cannot drift apart through typing.
    m_program = path;
    m_editStacraftFile->setText(fromBytes(path));
}

void TConfigForm::showWindowName(const std::string& name)
{
    m_windowName = name;
    m_editWindowName->setText(fromBytes(name));
}

void TConfigForm::checkMapType(const std::string& extensions)
{
    if (extensions == kBroodwarMaps)
        m_radioButtonBroodwar->setChecked(true);
    else if (extensions == kStarcraftMaps)
        m_radioButtonstarcraft->setChecked(true);
    else
        m_radioButtonAll->setChecked(true);
}

std::string TConfigForm::checkedMapType() const
{
    if (m_radioButtonBroodwar->isChecked())
        return std::string(kBroodwarMaps);
    if (m_radioButtonstarcraft->isChecked())
        return std::string(kStarcraftMaps);
    return std::string(kAllMaps);
}

std::string TConfigForm::windowNameText() const
{
    // An edit left as loaded saves the stored bytes, which need not be valid UTF-8.
    QString text = m_editWindowName->text();
    // Compares the text itself, not whether it was touched: a name changed and then typed back the
    // same also returns the stored bytes. Different text is converted with toBytes.
    return text == fromBytes(m_windowName) ? m_windowName : toBytes(text);
}

} // namespace zelvane
