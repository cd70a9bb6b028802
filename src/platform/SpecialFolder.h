#pragma once

// The Linux folder that stands for a Windows shell special folder, by its
// CSIDL number. Folder paths end with "/". Empty when Linux has no such
// folder (control panel, printers, recent documents, network neighbourhood,
// Internet cache, cookies, history) or the number is unknown. The folder is
// not checked for existence.
//
//   0 desktop, 5 documents, 39 pictures        the user's XDG folders
//   40 profile                                 the home folder
//   6 favorites                                the program's favorites folder
//   7 startup                                  $XDG_CONFIG_HOME/autostart
//   24 all users' startup                      /etc/xdg/autostart
//   11 start menu                              $XDG_DATA_HOME/applications
//   22 all users' start menu                   /usr/share/applications
//   10 recycle bin                             $XDG_DATA_HOME/Trash/files
//   17 the computer's drives, 36 Windows       /
//   37 system                                  /usr/lib
//   38 program files                           /usr

#include <QString>

QString SpecialFolderPath(int csidl);
