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
    ID_CLEAR_THIS_LIST = 33046,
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
};

// Identifiers of hand-over messages between instances.
enum : int {
    ID_COPYDATA_OPEN_URL = 0xE101,
    ID_COPYDATA_DEFAULT_BROWSER_SET = 32869,
};

}  // namespace Cmd
