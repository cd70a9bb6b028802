#pragma once

// Every numeric command identifier of the program. One QAction per
// identifier serves menus, toolbars and keys (CCommandMap). Dialog control ids
// do not belong here.

namespace Cmd {

enum : int {
    // Application commands
    ID_FEEDBACK = 32827,
    ID_TIPS = 32837,
    ID_OPTIONS = 32839,
    ID_REGISTER_FILE_TYPES = 33040,
    ID_NEW_BROWSER = 33041,
    ID_CLEAR_THIS_LIST = 33046,  // empties the recently closed sites
    ID_DOWNLOAD_PLUGINS = 33073,
    ID_URL_FILTER_ON_OFF = 33084,
    ID_URL_FILTER_WHITE_LIST = 33085,
    ID_URL_FILTER_BLACK_LIST = 33086,
    ID_LOAD_ACTIVEX_FILTER = 33087,
    ID_UNLOAD_ACTIVEX_FILTER = 33089,
    ID_ACTIVEX_FILTER_BLACK_LIST = 33090,
    ID_MY_PERSONAL_INFORMATION = 33106,
    ID_CLOSE_REQUEST = 36046,  // a close request of the main window, run as a command
    ID_FILE_NEW = 57600,
    ID_HELP_CONTENTS = 57666,
    ID_SUPPRESS_SCRIPT_ERRORS = 32880,  // checked while page script errors stay silent

    // Sites and their windows
    ID_STOP = 32778,
    ID_REFRESH = 32779,
    ID_BACK = 32787,
    ID_FORWARD = 32788,
    ID_TOGGLE_AUTO_NEW = 32810,
    ID_DUPLICATE_SITE = 32813,
    ID_CLOSE_ALL = 32838,
    ID_HIDDEN_SITES = 32861,
    ID_HIDE_SITE = 32863,
    ID_CLOSE_ALL_BUT_CURRENT = 32915,
    ID_CLOSE_BLANK_AND_FAILED = 32916,
    ID_NEXT_WINDOW = 32949,
    ID_PREVIOUS_WINDOW = 32951,
    ID_STOP_ALL = 32971,
    ID_REFRESH_ALL = 32972,
    ID_MINIMIZE_SITE = 33008,
    ID_MAXIMIZE_SITE = 33009,  // toggles the active site's pseudo-maximised state
    ID_AUTO_REFRESH = 33070,
    ID_SET_REFRESH_PERIOD = 33071,
    ID_AUTO_REFRESH_ALL = 33074,
    ID_STOP_ALL_AUTO_REFRESH = 33075,
    ID_LOCK_TAB = 33098,
    ID_MAXIMIZE_ALL = 33109,
    ID_RESTORE_ALL = 33110,
    ID_BLOCK_IN_PAGE_AD = 33114,  // the page-element menu: block the element's address
    ID_NEW_TAB = 33162,
    ID_CHILD_CLOSE = 36042,  // a site frame's close box
    ID_FILE_CLOSE = 57602,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    // Addresses
    ID_ENTER = 1,  // Return in the address box, the Go button
    ID_HOME = 32789,
    ID_SEARCH_THE_WEB = 32790,
    ID_PASTE_AND_GO = 32850,
    ID_HOME_IN_NEW_SITE = 32900,
    ID_FOLDER_FIRST = 32917,  // the special-folder commands, 32927 unused
    ID_FOLDER_LAST = 32938,
    ID_FILE_OPEN = 57601,
    ID_ALIAS_DEFINITIONS = 32939,
    ID_FOCUS_ADDRESS = 32987,
    ID_CLEAN_ADDRESS_HISTORY = 33038,
    ID_ASSIGN_SITE_NAME = 33051,
    ID_CREATE_ALIAS = 33081,
    ID_ASSIGNED_SITE_NAMES = 33095,
    // Favorites and the program's item folders
    ID_ADD_TO_FAVORITES = 32809,
    ID_ORGANIZE_FAVORITES = 32811,
    ID_ORGANIZE_QUICK_SEARCH = 33042,
    ID_GROUPS_FOLDER = 33066,
    ID_UTILITIES_FOLDER = 33067,
    ID_AUTOLOGIN_FOLDER = 33068,
    ID_QUICKSEARCH_FOLDER = 33069,
    // The quick-search bar and its engines
    ID_ENGINE_LIST = 32882,  // the engine button and its arrow: the engine menu
    ID_CLEAN_SEARCH_HISTORY = 32994,
    ID_EXTRACT_SEARCH_ENGINE = 33016,
    ID_FIND_MORE_ENGINES = 33153,
    ID_SEARCH_IN_SITE = 33155,
    ID_FOCUS_QUICK_SEARCH = 33159,
    ID_QUICK_SEARCH = 36040,
    ID_HIGHLIGHT_KEYWORDS = 36041,  // checked while the page has highlighted keywords
    ID_FIND_IN_PAGE = 36048,
    // The site tab bar and its context menu
    ID_ADD_TO_WHITE_LIST = 4,
    ID_ADD_TO_GROUP = 32886,
    ID_ADD_TO_BLACK_LIST = 32893,
    ID_VIEW_SITE_TAB = 32966,
    ID_PLACE_ON_TOP = 32999,
    ID_PLACE_ON_BOTTOM = 33000,
    ID_TAB_BUTTON_STYLE = 33001,
    ID_TAB_PAGE_STYLE = 33002,
    ID_TAB_MULTILINE = 33006,
    ID_TAB_SHOW_ICON = 33013,
    // The page script toolkit
    ID_CUSTOM_SCRIPT = 32901,
    ID_LINK_EXTRACTOR = 32998,
    ID_FIND_WHOLE_WORD = 33133,  // find options, checked while on
    ID_FIND_MATCH_CASE = 33135,
    ID_FIND_BACKWARD = 33136,
    // The Window menu's site items: one per visible site from here.
    ID_FIRST_WINDOW_SITE = 10496,
    // The popup blocker
    ID_BLOCK_POPUPS = 32848,  // checked while popups are blocked
    ID_RESTORE_LAST_POPUP = 32862,

    // Sessions and recently closed sites
    ID_RESTORE_LAST_SITES = 32993,
    ID_UNDO_LAST_CLOSE = 33043,
    ID_UNDO_LAST_CLOSE_ALL = 33047,
    ID_FIRST_CLOSED_SITE = 10272,  // the Recently Closed Sites items, most recent first
    ID_LAST_CLOSED_SITE = 10295,
    // The Groups menu
    ID_SAVE_SITES_AS_GROUP = 32845,
    ID_OPEN_GROUP = 32846,
    ID_ORGANIZE_GROUPS = 32885,
    ID_SORT_GROUPS = 33063,
    ID_OPEN_GROUP_MEMBERS = 33097,
    ID_FIRST_GROUP = 9216,  // the group items, one per group file
    ID_LAST_GROUP = 10239,
    ID_POPUP_BLACK_LIST = 32878,  // the list editors
    ID_POPUP_WHITE_LIST = 32879,
    ID_SITE_FILTER = 32881,          // checked while the black list is used
    ID_POPUP_BLOCKED_IMAGE = 32953,  // the Block Popup button's alternate image
    ID_FIRST_BLOCKED_POPUP = 10800,  // the Blocked Popups menu's items, oldest first
    ID_LAST_BLOCKED_POPUP = 10809,
    // The proxy switcher: one item per listed proxy, the first 64 only.
    ID_ORGANIZE_PROXIES = 32995,
    ID_DISABLE_PROXY = 32996,
    ID_FIRST_PROXY = 9120,
    ID_LAST_PROXY = 9183,
    // Skins and the skinned frame's caption buttons
    ID_SKIN_MINIMIZE = 32894,
    ID_SKIN_MAXIMIZE = 32895,  // restores when maximised
    ID_SKIN_CLOSE = 32896,
    ID_SKIN_SYSTEM_MENU = 32897,
    ID_SELECT_SKINS = 32898,
    ID_DISABLE_SKIN = 32899,
    ID_ONLINE_SKIN_LIST = 33099,

    // Form data: saving a page's form, filling pages, the active files
    ID_FORM_FILL_ACTIVE = 32823,  // F9: registered, does nothing
    ID_FORM_FILL_ALL = 32824,     // F10
    ID_FORM_SAVE_ACTIVE = 32825,
    ID_FORM_SET_ACTIVE_FILES = 32822,
    ID_FORM_EDIT_FILES = 32884,
    ID_FORM_AUTO_FILL = 32844,  // checked while AutoFill is on
    ID_APP_ABOUT = 57664,
};

// Identifiers of hand-over messages between instances.
enum : int {
    ID_COPYDATA_OPEN_URL = 0xE101,
    ID_COPYDATA_DEFAULT_BROWSER_SET = 32869,
};

}  // namespace Cmd
