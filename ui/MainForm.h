#pragma once

#include "core/CommonProcedures.h"
#include "core/MainView.h"
#include "core/ScRegistry.h"
#include "ui/AppServices.h"
#include "ui/FileDialog.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAbstractButton;
class QPushButton;

namespace zelvane {

class MapListModel;
class MapListView;
class MapTips;
class PlayerFilterBox;

// The main window: the map list, the player filter and the commands. It owns the two service objects.
class Tmainform final : public QMainWindow, public PlayerFilter, public MapList, public ExecutableDialog {
    Q_OBJECT
public:
    explicit Tmainform(const AppServices& services);
    ~Tmainform() override;

    // Where the windows that the menu and "Search Map" show come from; each is asked for only when it is
    // to be shown.
    using FormSource = std::function<QWidget&()>;
    void setForms(FormSource aboutForm, FormSource configForm, FormSource searchForm);

    FScRegistry& scRegistry() { return *m_scRegistry; }
    FCommonProcedures& commonProcedures() { return *m_commonProcedures; }

    std::string playerFilterText() const override;
    void resetPlayerFilter() override;
    void clearMaps() override;
    void appendMaps(FolderMaps&& maps) override;
    int mapCount() const override;
    std::string mapAt(int index) const override;
    int selectedMap() const override;
    void selectMap(int index) override;
    void runExecutableDialog() override;
    std::string executableDialogFileName() const override;

    void ScanMapsClick();
    void SpeedButtonSelectMapClick();
    void SpeedButton3Click();
    void SpeedButtonSearchMapClick();
    void SpeedButton2Click();
    void About2Click();
    void Config1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildControls(QWidget* client);
    void buildMenu();
    static void showForm(const FormSource& source);

    AppServices m_services;
    std::unique_ptr<FScRegistry> m_scRegistry;
    std::unique_ptr<FCommonProcedures> m_commonProcedures;
    FileDialog m_openDialog1;
    std::unique_ptr<MapTips> m_mapTips;
    MapListModel* m_maps = nullptr;
    PlayerFilterBox* m_comboBoxMapPlayers = nullptr;
    MapListView* m_listBoxMapsinDir = nullptr;
    QAbstractButton* m_speedButtonSelectMap = nullptr;
    FormSource m_aboutForm;
    FormSource m_configForm;
    FormSource m_searchForm;
    bool m_placed = false;
};

} // namespace zelvane
