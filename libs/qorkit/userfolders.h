#ifndef QORKIT_USERFOLDERS_H
#define QORKIT_USERFOLDERS_H

#include "qorkit_global.h"

#include <QString>

// Where the suite's file dialogs start. A file dialog handed a folder that
// does not exist opens that folder's parent and offers the missing folder's
// name as the file name: on a fresh account without ~/Documents a save
// accepted as offered writes a plain file named "Documents" into the home
// folder. Every dialog's start path therefore comes from these, and is an
// existing folder or an existing folder with a plain file name in it.

// The folder a file dialog starts in when the user has chosen nothing yet:
// the documents folder, or the home folder when there is none (a fresh
// account often has no ~/Documents).
QORKIT_EXPORT QString defaultUserFolder();

// A dialog that starts in a fixed folder (a program's data folder, which a
// new account does not have yet): `folder` when it exists, else
// defaultUserFolder().
QORKIT_EXPORT QString dialogStartFolder(const QString& folder);

// A dialog that proposes the file name `fileName` in `folder`: the name in
// that folder when it exists, else in defaultUserFolder().
QORKIT_EXPORT QString dialogStartFile(const QString& folder, const QString& fileName);

// A dialog that starts where the user went last (`remembered`, the folder or
// file chosen before, empty when none): the path when it exists, or when it
// is a file name with a suffix in a folder that exists (a file chosen to be
// written and not written yet); else its folder when that exists (a name
// without a suffix may be a folder that has gone, never to be offered as a
// file name); else defaultUserFolder().
QORKIT_EXPORT QString dialogStartFrom(const QString& remembered);

#endif // QORKIT_USERFOLDERS_H
