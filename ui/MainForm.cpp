#include "ui/MainForm.h"

#include "ui/Banner.h"
#include "ui/EdgeAnchors.h"
#include "ui/HandlerGuard.h"
#include "ui/MapListModel.h"
#include "ui/MapListView.h"
#include "ui/MapTips.h"
#include "ui/PlayerFilterBox.h"
#include "ui/ScreenPixels.h"
#include "ui/ScrollingClient.h"
#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"
#include "ui/support/DialogOwner.h"
#include "ui/support/WindowPlacement.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

namespace zelvane {
namespace {

// The client area below the menu bar: the window's 562 by 432 outer size less its frame and menu.
constexpr QSize kClientSize(554, 381);
constexpr double kOpacity = 220.0 / 255.0;

// The keys of the commands. The speed buttons never take the focus, so without these no key reaches them.
// F5 and Ctrl+F are the desktop's own for refreshing and finding, F1 its key for help; the others are Ctrl
// and a letter of the command that a line edit leaves alone, so typing in the player filter never fires
// one, and the filter's own keys (Ctrl+A, Ctrl+Z, Ctrl+K, ...) keep working there.
const QKeySequence kScanKey(Qt::Key_F5);
const QKeySequence kSelectKey(Qt::CTRL | Qt::Key_M);
const QKeySequence kLaunchKey(Qt::CTRL | Qt::Key_L);
const QKeySequence kSearchKey(Qt::CTRL | Qt::Key_F);
const QKeySequence kAboutKey(Qt::Key_F1);
const QKeySequence kSettingsKey(Qt::CTRL | Qt::Key_Comma);

constexpr const char* kNoProgramToLaunch =
    "No program to launch is set. Choose it in Settings, under \"Program to launch\".";

// A button's key clicks it at once. Qt's own shortcut shows the button pressed and clicks 100 ms later,
// so keys typed ahead were lost: F5 then Ctrl+M reached a Select Map still disabled before the scan.
class ClickOnShortcut final : public QObject {
public:
    explicit ClickOnShortcut(QAbstractButton* button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::Shortcut)
            return false;
        m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

// Gives a button its key, and names the key where a player looks for it: the tooltip, and the description
// that a screen reader reads after the caption. The caption stays as it is.
void giveShortcut(QAbstractButton* button, const QKeySequence& key)
{
    const QString name = key.toString(QKeySequence::NativeText);
    button->setShortcut(key);
    new ClickOnShortcut(button);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), name));
    button->setAccessibleDescription(QStringLiteral("Shortcut: %1").arg(name));
}

} // namespace

Tmainform::Tmainform(const AppServices& services)
    : m_services(services),
      m_openDialog1(QStringLiteral("OpenDialog1"), QStringLiteral("*.exe"), &services.gameLocator)
{
    installScreenPixelAccessibility();
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Zelvane 3.0 BETA!  by Quarvis"));
    auto* client = new QWidget(this);
    client->setMinimumSize(kClientSize);
    applyWindowStyle(client);
    setFont(client->font());
    setCentralWidget(scrollingWhenSmaller(client));
    setWindowOpacity(kOpacity);
    keepOnScreen(this);
    buildControls(client);
    buildMenu();
    // Its own size: a window that may be made smaller would otherwise start at two thirds of the screen.
    resize(sizeHint());
    FormCreate();
}

Tmainform::~Tmainform()
{
    // The list's model outlives the members: it is deleted with the window's children, after them.
    m_maps->setTips(nullptr);
}

void Tmainform::buildControls(QWidget* client)
{
    place(new Banner(client), "Image1", {105, 0, 345, 33});
    addBevel(client, "Bevel1", {8, 40, 529, 297}, QFrame::Sunken);

    m_maps = new MapListModel(this);
    m_mapTips = std::make_unique<MapTips>(m_services.archives, m_services.codePages, [this] {
        return m_scRegistry ? m_scRegistry->ScDir : std::string();
    });
    m_maps->setTips(m_mapTips.get());
    m_listBoxMapsinDir = new MapListView(client);
    m_listBoxMapsinDir->setModel(m_maps);
    place(m_listBoxMapsinDir, "ListBoxMapsinDir", {11, 72, 522, 231});

    m_comboBoxMapPlayers = new PlayerFilterBox(client);
    place(m_comboBoxMapPlayers, "ComboBoxMapPlayers", {12, 48, 145, 21});
    connect(m_comboBoxMapPlayers, &PlayerFilterBox::changed, this, &Tmainform::ScanMapsClick);

    QAbstractButton* scan =
        makeSpeedButton(client, "ScanMaps", QStringLiteral("Scan for Maps"), {11, 307, 97, 26});
    giveShortcut(scan, kScanKey);
    connect(scan, &QAbstractButton::clicked, this, &Tmainform::ScanMapsClick);
    m_speedButtonSelectMap =
        makeSpeedButton(client, "SpeedButtonSelectMap", QStringLiteral("Select Map"), {108, 307, 97, 26});
    m_speedButtonSelectMap->setEnabled(false);
    giveShortcut(m_speedButtonSelectMap, kSelectKey);
    connect(m_speedButtonSelectMap, &QAbstractButton::clicked, this, &Tmainform::SpeedButtonSelectMapClick);
    QAbstractButton* launch =
        makeSpeedButton(client, "SpeedButton3", QStringLiteral("Launch Starcraft"), {204, 307, 97, 26});
    giveShortcut(launch, kLaunchKey);
    connect(launch, &QAbstractButton::clicked, this, &Tmainform::SpeedButton3Click);
    auto* search = new QPushButton(QStringLiteral("Search Map"), client);
    place(search, "SpeedButtonSearchMap", {301, 307, 97, 26});
    giveShortcut(search, kSearchKey);
    connect(search, &QPushButton::clicked, this, &Tmainform::SpeedButtonSearchMapClick);
    connect(makeSpeedButton(client, "SpeedButton2", QStringLiteral("&Close"), {433, 344, 103, 26}),
            &QAbstractButton::clicked, this, &Tmainform::SpeedButton2Click);

    setTabOrder(m_listBoxMapsinDir, m_comboBoxMapPlayers);
    setTabOrder(m_comboBoxMapPlayers, search);
    // A larger window gives its room to the list; the buttons keep their places by its edges.
    followEdges(client, kClientSize,
                {{"Image1", Follow::Centre},
                 {"Bevel1", Follow::Stretches},
                 {"ListBoxMapsinDir", Follow::Stretches},
                 {"ScanMaps", Follow::Bottom},
                 {"SpeedButtonSelectMap", Follow::Bottom},
                 {"SpeedButton3", Follow::Bottom},
                 {"SpeedButtonSearchMap", Follow::Bottom},
                 {"SpeedButton2", Follow::BottomRight}});
}

void Tmainform::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* about = bar->addMenu(QStringLiteral("About"));
    about->menuAction()->setObjectName(QStringLiteral("About1"));
    QAction* about2 = about->addAction(QStringLiteral("About"), this, &Tmainform::About2Click);
    about2->setObjectName(QStringLiteral("About2"));
    about2->setShortcut(kAboutKey);
    QMenu* config = bar->addMenu(QStringLiteral("Settings"));
    config->menuAction()->setObjectName(QStringLiteral("Config2"));
    QAction* config1 = config->addAction(QStringLiteral("Settings"), this, &Tmainform::Config1Click);
    config1->setObjectName(QStringLiteral("Config1"));
    config1->setShortcut(kSettingsKey);
}

void Tmainform::setForms(FormSource aboutForm, FormSource configForm, FormSource searchForm)
{
    m_aboutForm = std::move(aboutForm);
    m_configForm = std::move(configForm);
    m_searchForm = std::move(searchForm);
}

void Tmainform::FormCreate()
{
    MainCore core = m_services.buildCore(*this, *this, *this);
    m_scRegistry = std::move(core.registry);
    m_commonProcedures = std::move(core.procedures);
    runHandler(m_services.dialogs, [this] { m_scRegistry->LoadSettings(); });
}

void Tmainform::FormShow()
{
    m_services.random.seed(m_services.clock.highResolutionCount());
    runHandler(m_services.dialogs, [this] { m_scRegistry->ScDir = m_scRegistry->GetInstallPath(); });
}

void Tmainform::showEvent(QShowEvent* event)
{
    // Runs before the window is mapped, so the game-folder question comes before the window appears.
    if (!event->spontaneous()) {
        FormShow();
        centreOnFirstShow(this, m_placed);
    }
    QMainWindow::showEvent(event);
}

void Tmainform::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever other window is still open. quit() would close
    // those windows first, and the settings window saves when it closes: leave the loop without that.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::exit(0);
}

void Tmainform::ScanMapsClick()
{
    runHandler(m_services.dialogs, [this] {
        MapListModel::BulkChange change(*m_maps);
        m_commonProcedures->ScanMaps();
    });
    m_speedButtonSelectMap->setEnabled(true);
}

void Tmainform::SpeedButtonSelectMapClick()
{
    runHandler(m_services.dialogs, [this] { m_commonProcedures->SelectMap(); });
}

void Tmainform::SpeedButton3Click()
{
    runHandler(m_services.dialogs, [this] {
        m_scRegistry->LoadSettings();
        // The shell opens nothing for an empty text; a first run sets only the game folder.
        if (m_scRegistry->StarcraftExe.empty())
            m_services.dialogs.warning(kNoProgramToLaunch);
        else
            m_services.shell.open(m_scRegistry->StarcraftExe);
    });
}

void Tmainform::SpeedButtonSearchMapClick()
{
    resetPlayerFilter();
    ScanMapsClick();
    showForm(m_searchForm);
}

void Tmainform::SpeedButton2Click()
{
    close();
}

void Tmainform::About2Click()
{
    showForm(m_aboutForm);
}

void Tmainform::Config1Click()
{
    showForm(m_configForm);
}

void Tmainform::showForm(const FormSource& source)
{
    if (!source)
        return;
    QWidget* form = &source();
    // A minimised window comes back, rather than only moving up among the minimised.
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
}

std::string Tmainform::playerFilterText() const
{
    return toBytes(m_comboBoxMapPlayers->currentText());
}

void Tmainform::resetPlayerFilter()
{
    m_comboBoxMapPlayers->resetToFirstItem();
}

void Tmainform::clearMaps()
{
    m_maps->clear();
}

void Tmainform::appendMaps(FolderMaps&& maps)
{
    m_maps->append(std::move(maps));
}

int Tmainform::mapCount() const
{
    return m_maps->count();
}

std::string Tmainform::mapAt(int index) const
{
    return m_maps->at(index);
}

int Tmainform::selectedMap() const
{
    QModelIndexList rows = m_listBoxMapsinDir->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void Tmainform::selectMap(int index)
{
    QModelIndex row = m_maps->index(index);
    m_listBoxMapsinDir->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_listBoxMapsinDir->scrollTo(row);
}

void Tmainform::runExecutableDialog()
{
    // Owned by whichever window asked, so that it is not hidden behind a window kept on top.
    m_openDialog1.run(dialogOwner());
}

std::string Tmainform::executableDialogFileName() const
{
    return m_openDialog1.fileName();
}

} // namespace zelvane
