#include "app/SettingsTable.h"

#include <QHash>

namespace {

constexpr SettingType I = SettingType::Int;
constexpr SettingType S = SettingType::Str;
// Rows with kAtUse are skipped by LoadSettings and SaveSettings. Rows with kNotSaved, such as
// FirstInstall and AutoSavePeriod, are read at load time but never written back.
constexpr int kAtUse = SettingAtUse;
constexpr int kNotSaved = SettingNotSaved;

}  // namespace

// Returns the same vector on every call. The rows keep the order they are written in, and the
// comment lines group them by the feature they belong to.
const std::vector<CSettingDef>& SettingsTable()
{
    // A function-local static is built once, on the first call, and the language makes that first
    // build safe when several threads call at once. Rows are brace-initialised in field order:
    // name, type, intDefault, strDefault, flags. A new setting only needs a row here to be picked
    // up by loading and saving.
    static const std::vector<CSettingDef> table = {
        // Start-up, exit and program
        {"FirstInstall", I, -1, "", kNotSaved},
        {"RunCount", I, 0, "", 0},
        {"NormalExit", I, 1, "", kAtUse},
        {"ConfirmQuit", I, 0, "", 0},
        {"ShowSplash", I, 0, "", kAtUse},
        {"StartupMinimized", I, 0, "", 0},
        {"SUOpenLastSites", I, 0, "", 0},
        {"SUIEHomePage", I, 1, "", 0},
        {"SUOpenPage", I, 0, "", 0},
        {"SUUrl", S, 0, "", 0},
        {"SUOpenGroup", I, 0, "", 0},
        {"SUGroup", S, 0, "", 0},
        {"SUExecScript", I, 0, "", 0},
        {"SUScript", S, 0, "", 0},
        {"AutoSave", I, 1, "", 0},
        {"AutoSavePeriod", I, 10, "", kNotSaved},
        {"LockHomepage", I, 0, "", 0},
        {"LockedHomepage", S, 0, "about:blank", 0},
        {"ChkDefBrowser", I, 1, "", 0},
        {"FileTypeRegistered", I, 0, "", kAtUse},
        {"ShowTip", I, 1, "", 0},
        {"TipNum", I, -1, "", 0},
        {"SkinName", S, 0, "defskin", kAtUse},
        {"UILanguage", S, 0, "", 0},
        {"SubmitLangConfirm", I, 1, "", 0},
        {"TranslateAuthorName", S, 0, "", kAtUse},
        {"TranslateAuthorEmail", S, 0, "", kAtUse},
        {"TranslateAuthorWebsite", S, 0, "", kAtUse},
        {"LegacyCodePage", S, 0, "windows-1252", 0},
        // Main window, bars and tray
        {"WPLeft", I, 0, "", 0},
        {"WPTop", I, 0, "", 0},
        {"WPWidth", I, 0, "", 0},
        {"WPHeight", I, 0, "", 0},
        {"WPMaximized", I, 1, "", 0},
        {"StatusBar", I, 1, "", 0},
        {"ExpBar", I, 0, "", 0},
        {"ExpPaneView", S, 0, "", kAtUse},
        {"ShowTrayIcon", I, 0, "", 0},
        {"CloseToTray", I, 0, "", 0},
        {"ConfirmHideBrowser", I, 1, "", 0},
        {"HotKeyHideBrowser", I, 1864, "", 0},
        {"ReBarBandPos", S, 0, "", kAtUse},
        {"LockReBarBands", I, 0, "", kAtUse},
        {"ToolBarButtons", S, 0, "", kAtUse},
        {"TBShowText", I, 0, "", kAtUse},
        {"TBLargeIcon", I, 1, "", kAtUse},
        {"TabSide", I, 1, "", kAtUse},
        {"ToolBandWarning", I, 1, "", kAtUse},
        // Sites and tabs
        {"AutoNew", I, 1, "", 0},
        {"OpenExtLinksInNewWin", I, 1, "", 0},
        {"AutoNewHomePage", I, 0, "", 0},
        {"NewTabNear", I, 0, "", 0},
        {"NewSiteInBackGnd", I, 0, "", 0},
        {"MaximizePopup", I, 1, "", 0},
        {"MiddleClickNewSite", I, 1, "", 0},
        {"DblClkCloseTab", I, 1, "", 0},
        {"ConfirmCloseAll", I, 1, "", kAtUse},
        {"TabShowCloseBtn", I, 0, "", 0},
        {"TabMultiline", I, 0, "", kAtUse},
        {"TabShowIcon", I, 1, "", kAtUse},
        {"TabButtonStyle", I, 1, "", kAtUse},
        {"MaxTabLen", I, 200, "", 0},
        {"MaxTabLabelWords", I, 3, "", 0},
        {"m_bBriefTabLabel", I, 1, "", 0},
        {"UseAssignedSiteName", I, 1, "", 0},
        {"AutoRefreshPeriod", I, 120, "", 0},
        {"MouseBackForward", I, 1, "", 0},
        {"SideBtnSupport", I, 1, "", 0},
        {"WheelZoom", I, 1, "", 0},
        {"DefaultZoomLevel", I, 0, "", 0},
        {"UseIE7PageZoom", I, 1, "", 0},
        {"IEFontSize", I, 2, "", 0},
        // Address bar and search
        {"EnterComplete", S, 0, "www.*.com", 0},
        {"CtrlComplete", S, 0, "www.*.com", 0},
        {"ShiftComplete", S, 0, "www.*.net", 0},
        {"CtrlShiftComplete", S, 0, "", 0},
        {"ShiftCtrlAutocomplete", I, 0, "", 0},
        {"AutoSearch", I, 1, "", 0},
        {"AutoSearchEnginePath", S, 0, "百度", 0},
        {"AutoSearchAtSelect", I, 1, "", kAtUse},
        {"DomainAutoComplete", I, 1, "", 0},
        {"ResolveKeyword", I, 0, "", 0},
        {"AddSEConfirm", I, 1, "", 0},
        {"ConvertEngList", I, 1, "", kAtUse},
        {"Google2HV", I, 1, "", kAtUse},
        // Popup blocker, filters and security
        {"AutoClosePopup", I, 1, "", 0},
        {"KillPopupImmediately", I, 1, "", 0},
        {"RecPPTime", I, 1, "", 0},
        {"RecPPLook", I, 0, "", 0},
        {"BeepPopup", I, 1, "", 0},
        {"PromptAddPopup", I, 1, "", kAtUse},
        {"PromptOrganizeGroups", I, 1, "", kAtUse},
        {"PreventFocusSteal", I, 1, "", 0},
        {"AutoCloseFilter", I, 1, "", 0},
        {"EnableActiveXFilter", I, 1, "", 0},
        {"EnableNSHdl", I, 0, "", 0},
        {"ReplaceBlockedImg", I, 1, "", 0},
        {"FilterSelectedOnly", I, 1, "", 0},
        {"FilterAfterLoad", I, 1, "", 0},
        {"HideAdComponentOnly", I, 0, "", 0},
        {"FilterFlash", I, 1, "", 0},
        {"FilterMovingObj", I, 0, "", 0},
        {"FilterBanner", I, 0, "", 0},
        {"EnableScriptFilter", I, 0, "", 0},
        {"NoScriptError", I, 1, "", 0},
        {"LocalMachineZoneLockDown", I, 0, "", 0},
        // Downloads
        {"DCNoScript", I, 0, "", 0},
        {"DCNoActiveX", I, 0, "", 0},
        {"DCNoJava", I, 0, "", 0},
        {"UseTarnwick", I, 1, "", 0},
        {"PromptTarnwickDL", I, 1, "", 0},
        {"UseFetchwell", I, 0, "", 0},
        {"LinkExtDump", I, 0, "", kAtUse},
        {"LinkExtPattern", S, 0, "*.*", kAtUse},
        {"LinkExtDumpAppend", I, 0, "", kAtUse},
        // Seed of the password that deciphers the program's .jsc and .vbsc scripts
        {"ScriptCipherSeed", I, 1, "", 0},
        // Favorites
        {"ShowExtraFavorites", I, 1, "", 0},
        {"ShowFavMenuIcon", I, 0, "", kAtUse},
        {"ShowOpenAllFav", I, 0, "", 0},
        {"BreakFavorites", I, -1, "", 0},
        {"FavoritesBreakNum", I, 30, "", 0},
        {"FavOrgWarning", I, 1, "", 0},
        {"ConfirmOrgFav", I, 1, "", 0},
        {"FileTypes", S, 0, "*.htm;*.html;*.shtm;*.shtml;*.mht;*.txt;", kAtUse},
        // Forms, AutoLogin and lock
        {"AutoFill", I, 0, "", 0},
        {"ActiveFormList", S, 0, "", 0},
        {"FormFillerInfoPrompt", I, 1, "", kAtUse},
        {"AccessPassword", S, 0, "", 0},
        {"alp", S, 0, "", 0},
        {"AutoLock", I, 0, "", 0},
        {"IdleMinutes", I, 10, "", 0},
        // ScriptPad and upload
        {"ScriptPadDefExt", S, 0, "js", 0},
        {"ScriptPadPromptSave", I, 1, "", 0},
        {"ViewSourceInScriptPad", I, 1, "", 0},
        {"UploadServer", S, 0, "", kAtUse},
        {"UploadUserName", S, 0, "anonymous", kAtUse},
        {"UploadPassword", S, 0, "anonymous@corvane.invalid", kAtUse},
        {"UploadRemotePath", S, 0, "", kAtUse},
        // Privacy, update and weather
        {"CleanAtExit", I, 0, "", 0},
        {"CleanAddressBar", I, 0, "", 0},
        {"CleanSearchHistory", I, 0, "", 0},
        {"CleanBrowserHistory", I, 0, "", 0},
        {"CleanCookie", I, 0, "", 0},
        {"CleanCache", I, 0, "", 0},
        {"AutoUpdate", I, 1, "", 0},
        {"UpdatePeriod", I, 3, "", 0},
        {"UpdateWeekday", I, -1, "", 0},
        {"LastUpdateTime", I, 0, "", 0},
        {"NextUpdateTime", I, 0, "", 0},
        {"NotifyBeta", I, 0, "", 0},
        {"ShowWeather", I, 0, "", 0},
        {"UseCentigrade", I, 0, "", 0},
        {"WeatherUrl", S, 0, "", 0},
        {"WeatherExtractionOrder", S, 0, "TWHL", 0},
        {"ExtractCentigrade", I, 0, "", 0},
    };
    // A reference is returned, so callers never copy the table, and the addresses of its rows stay
    // fixed for the rest of the program.
    return table;
}

// Finds a row in constant time through a hash keyed by the lower-cased name, so "tipnum" and
// "TipNum" both find the TipNum row. An unknown name gives nullptr.
const CSettingDef* FindSetting(const QString& name)
{
    // The lambda runs once, and it runs after SettingsTable has built its vector, so every pointer
    // it keeps refers to a live row.
    static const QHash<QString, const CSettingDef*> index = [] {
        QHash<QString, const CSettingDef*> map;
        for (const CSettingDef& def : SettingsTable()) {
            // Names are decoded as UTF-8 and then lower-cased. If two rows had the same
            // lower-cased name, the later one would replace the earlier one in the index.
            map.insert(QString::fromUtf8(def.name).toLower(), &def);
        }
        return map;
    }();
    // The lookup lower-cases the requested name in the same way, and value() returns nullptr when
    // the name has no row.
    return index.value(name.toLower(), nullptr);
}
