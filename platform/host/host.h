// The host floor: every call the platform makes into the machine it runs on. platform/shell
// reaches the operating system only through these functions; each host (host/posix today)
// implements all of them, so a new host is this header made again and nothing else.
//
// Paths are the host's own, in UTF-8. Texts written to the console are UTF-8 too. Nothing
// here names a type of one operating system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/plat_files.h"

// --- why the last call failed ---------------------------------------------------------------
// The host's error number of the last file call that failed (0 after a success) and its text,
// so that a failed save can be explained to the player.
int PlatHostLastError(void);
const char* PlatHostLastErrorText(void);
// The path that last failed call was about: the file a replacement was for, the folder that
// could not be made (the first of a path's folders that failed). Empty after a success.
const char* PlatHostLastErrorPath(void);

// --- files ----------------------------------------------------------------------------------
typedef struct PlatHostFileRec* PlatHostFile;

bool PlatHostFileExists(const char* path); // a file, not a folder
bool PlatHostCanRead(const char* path);    // exists and may be read
bool PlatHostFolderExists(const char* path);
// The size of the file at path in bytes; -1 when there is no file there.
int64_t PlatHostFileSize(const char* path);
// Creates a folder and its parents (for the user alone); true when it exists afterwards.
bool PlatHostMakeFolders(const char* path);
bool PlatHostRename(const char* from, const char* to);
// Removes a file; true when it is gone (or was never there).
bool PlatHostRemoveFile(const char* path);
// A new empty folder of the program's own among the host's temporary files; false when none
// can be made.
bool PlatHostMakeTempFolder(char* out, size_t cap);
// Removes a folder with everything in it.
void PlatHostRemoveTree(const char* path);
// The absolute form of a path (the program may be asked to open it from another folder).
bool PlatHostAbsolutePath(const char* path, char* out, size_t cap);

// Reads a whole file into memory (freed with PlatHostFreeFile); null when it cannot be read.
uint8_t* PlatHostReadFile(const char* path, size_t* size);
void PlatHostFreeFile(uint8_t* data);

// Files read piece by piece.
PlatHostFile PlatHostOpenRead(const char* path);
// Bytes read (short at the end of the file), -1 on failure.
int64_t PlatHostRead(PlatHostFile file, void* buffer, size_t bytes);
int64_t PlatHostSize(PlatHostFile file);
void PlatHostClose(PlatHostFile file);

// Replacing a file as a whole: the data grows in a temporary file beside it (readable by the
// user alone, of a name nobody can guess or plant a link at), which takes the old file's place
// only when it is committed, in one rename: the file is there at every moment, old or new.
// The folder must exist. Null when the temporary file cannot be made.
PlatHostFile PlatHostBeginReplace(const char* path);
// Writes all the bytes or fails; a failed write makes the commit fail.
bool PlatHostWrite(PlatHostFile file, const void* data, size_t bytes);
// How a replacement is committed (flags may be combined; 0 is a plain replacement).
enum PlatHostReplaceFlags : unsigned {
    // Waits until the data and the new name are on the disk, so that the file survives a
    // power cut. Without it the new file survives a crash of the program (the system keeps
    // what was written), not of the machine: for the stores written often during play.
    PLAT_HOST_DURABLE = 1u << 0,
    // The file replaced stays as PATH.bak (a second name given to it before the rename).
    PLAT_HOST_KEEP_PREVIOUS = 1u << 1,
};
// Puts the new file in place. On failure the old file stays and the temporary one goes.
bool PlatHostCommitReplace(PlatHostFile file, unsigned flags);
// Drops the new data: the old file stays as it was.
void PlatHostAbandonReplace(PlatHostFile file);
// Begin, write and commit in one call.
bool PlatHostReplaceFile(const char* path, const void* data, size_t size, unsigned flags);
// Removes the temporary files of replacements that a copy of the program, since killed, left
// half done in folder or in one of its subfolders (only names this program makes). The files
// they were to replace are still whole beside them.
void PlatHostRemoveStaleTemporaries(const char* folder);
// Sets a damaged file aside as PATH.bad, the ones set aside before it becoming PATH.bad.1 and
// PATH.bad.2 (older ones go). keep: the file also stays where it is, for the caller to replace.
// Gives the path it was kept at; false when it could not be set aside.
bool PlatHostSetAside(const char* path, bool keep, char* keptAt, size_t cap);

// --- the program's folders ------------------------------------------------------------------
// Works out the folders for the program called name: home, when not empty, holds the settings,
// the saved games and the program's state; otherwise the host's usual places for them do.
void PlatHostSetUpFolders(const char* name, const char* home);
const char* PlatHostConfigFolder(void);  // settings
const char* PlatHostDataFolder(void);    // saved games, the user's copies of program files
const char* PlatHostShareFolder(void);   // files shipped with the program
const char* PlatHostStateFolder(void);   // what the program keeps for itself: window, log
const char* PlatHostRuntimeFolder(void); // the lock of the running copy; empty: none

// The desktop's folder of a kind ("PICTURES", "DOCUMENTS"), as xdg-user-dir names it: from
// the user's user-dirs.dirs, else from $XDG_<NAME>DIR. False when the desktop names none (or
// names the home folder itself, which is how a folder is turned off).
bool PlatHostUserFolder(const char* name, char* out, size_t cap);

// --- the calendar ---------------------------------------------------------------------------
struct PlatHostDateTime {
    int year, month, day; // month and day from 1
    int hour, minute, second;
};
// The host's local date and time now; false when the host cannot tell.
bool PlatHostLocalTime(PlatHostDateTime* out);
// The same in UTC.
bool PlatHostUtcTime(PlatHostDateTime* out);

// --- the environment and the console --------------------------------------------------------
// The value of an environment variable, null when it is not set.
const char* PlatHostEnvironment(const char* name);
// The languages the person using the host reads, most wanted first, as language tags
// separated by ':' ("de_DE.UTF-8:fr"); empty when the host asks for none but the programs'
// own (the "C" locale).
void PlatHostPreferredLanguages(char* out, size_t cap);
// The full name of the person using the host's account, empty when the host knows none.
void PlatHostUserFullName(char* out, size_t cap);
// Writes text as it stands to the standard output or the standard error.
void PlatHostWriteOutput(const char* text);
// Flushes the standard output; false when what was written to it could not all be written.
bool PlatHostFinishOutput(void);
void PlatHostWriteError(const char* text);
// The first frame has been shown. A parent timing the start-up names a descriptor in
// $PAVONIX_FIRST_FRAME_FD: the first call writes one byte there and closes it; every other
// call, and every run without the variable, does nothing.
void PlatHostMarkFirstFrame(void);
// Holds back what anything in the process writes to the standard error (a library's chatter)
// until PlatHostEndErrorCapture, which gives it back, cut to cap - 1 characters and
// terminated, and lets the standard error through again. False when it cannot be held back.
bool PlatHostBeginErrorCapture(void);
void PlatHostEndErrorCapture(char* out, size_t cap);

// --- the log ----------------------------------------------------------------------------------
// The log a player can attach to a report: folder/NAME.log, each line stamped with the UTC
// time. Past PLAT_HOST_LOG_LIMIT bytes the log becomes NAME.log.1 (replacing the one before)
// and a new one starts, so at most twice the limit is kept.
enum { PLAT_HOST_LOG_LIMIT = 256 * 1024 };
void PlatHostAppendLog(const char* folder, const char* name, const char* text);

// --- threads --------------------------------------------------------------------------------
// A re-entrant lock; null when there is no memory for it.
typedef struct PlatHostLockRec* PlatHostLock;
PlatHostLock PlatHostCreateLock(void);
void PlatHostEnterLock(PlatHostLock lock);
void PlatHostLeaveLock(PlatHostLock lock);
void PlatHostDeleteLock(PlatHostLock lock);
// True on the thread that started the program.
bool PlatHostIsMainThread(void);

// --- fonts ----------------------------------------------------------------------------------
// The file of the installed font that best matches pattern ("Tahoma", "DejaVu Sans:bold"), as
// the desktop's font configuration chooses it; false when there is none to ask.
bool PlatHostFindFontFile(const char* pattern, char* out, size_t cap);

// --- pictures -----------------------------------------------------------------------------
// Writes 5-6-5 pixels (rows pitchPixels apart) as an RGB PNG file at path, replaced whole; the
// browser offers the picture to the player as a download named after path's last part. False
// when nothing was written.
bool PlatHostWritePng565(const char* path, const uint16_t* pixels, int width, int height,
                         int pitchPixels);

// --- other programs -------------------------------------------------------------------------
// Shows a document (the help file) in the host's viewer for it; false when none started.
bool PlatHostShowDocument(const char* path);
// Hands the player a file as a download named name (a browser); false on a host that keeps
// files in folders instead.
bool PlatHostOfferDownload(const char* name, const void* data, size_t size);

// --- one copy per settings folder -----------------------------------------------------------
// True when another copy of the program holds folder. Otherwise this copy takes the folder
// (once) and listens for requests from later copies.
bool PlatHostOtherCopyRunning(const char* folder);
// Asks the copy holding folder to come to the front; false when it could not be reached.
bool PlatHostAskOtherCopyToRaise(const char* folder);
// How many times later copies asked this one to come to the front since the last poll.
int PlatHostPollRaiseRequests(void);
// Asks the copy holding folder to open a file (an absolute path) and come to the front.
bool PlatHostAskOtherCopyToOpen(const char* folder, const char* path);
// The oldest file a later copy (or the browser's page) asked this one to open; false when
// none is waiting.
bool PlatHostTakeOpenRequest(char* path, size_t cap);
// Lets the folder go.
void PlatHostReleaseInstance(void);

// --- being asked to stop, and crashes ---------------------------------------------------------
// From now on a request to stop (SIGTERM, SIGINT, SIGHUP on a desktop) is noted, for the
// program to stop in order, instead of ending the process at once.
void PlatHostCatchStopRequests(void);
// Whether a stop was asked for since PlatHostCatchStopRequests.
bool PlatHostStopRequested(void);
// Reads what the standard input holds, waiting until there is something: the bytes read, 0 at
// its end, -1 when a stop was asked for first (or the input cannot be read).
int64_t PlatHostReadInput(char* buffer, size_t cap);
// Arranges that a crash of the program (a fault, an abort) writes note, a short text, into the
// file at path before the process ends. An empty note writes nothing.
void PlatHostSetCrashNote(const char* path, const char* note);
// The note a crashed run left at path, which is then removed; false when there is none.
bool PlatHostTakeCrashNote(const char* path, char* out, size_t cap);
