// The rename log as one object: its lines in memory with their look-up
// index, its file and the lock every copy of the program in the folder
// shares. Every change goes through it, so that no rename is ever without
// its entry on disk:
// - an entry is appended to the file, and flushed to the disk, before its
//   rename is tried;
// - every change is made under a lock shared by every copy of the program
//   in the folder, to the file's current content, which is read again
//   whenever another copy has changed it;
// - rewrites (entries taken back or removed) replace the file in one step,
//   and each pass ends with the file flushed to the disk;
// - a file that loads only in part has its original bytes kept aside, and
//   the user told where, before it is ever rewritten.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_operations.h"
#include "core/paper_files.h"
#include "core/rename_log.h"
#include "core/seams.h"
#include "fileops/file_io.h"
#include "fileops/file_lock.h"
#include "fileops/file_presence.h"

namespace dtm {

class RenameLogFile {
public:
    // How long a change waits for another copy of the program to finish its
    // own, unless told otherwise (WaitUpTo), and how often it looks again
    // meanwhile.
    static constexpr unsigned kLockTimeoutMs = 15000;
    static constexpr unsigned kLockRetryMs = 10;
    // How long a holder that let waiting copies in gives them to take the
    // lock before it tries for it again itself: each takes it within a try.
    static constexpr unsigned kHandOverMs = 1000;
    static constexpr std::chrono::milliseconds kLookForOthersMs{10};
    // How many asks whether others wait read the clock once: a pass asks
    // after each file, and a rename takes microseconds (milliseconds under
    // Wine), so a copy that waits is still seen within a few renames.
    static constexpr unsigned kAsksPerClockRead = 8;
    // How long a session keeps the lock, once taken, before it lets others
    // in: two long passes then take turns five times a second at most, each
    // turn costing a commit and a read of the log the other changed.
    static constexpr std::chrono::milliseconds kHoldAtLeastMs{200};

    // notices receives what the user must be told besides errors: where the
    // bytes of a damaged file were kept.
    RenameLogFile(std::u16string fileName, MessageSink& notices, FileOperations& files = SystemFileOperations());
    // A preview's: the file read as it stands, without the lock and without
    // mending or cleaning anything, and every change made on paper.
    RenameLogFile(std::u16string fileName, MessageSink& notices, PaperFiles& paper);

    // The largest log file a run reads: one its memory can hold and index.
    // A larger one is refused with the "cannot open" report.
    static unsigned long long MaxLogFileBytes();

    // At start: the log cleared, then filled from the file when it is
    // present. Throws AppError when the file cannot be read.
    void LoadAtStart();
    // At exit: the file holds the log's lines, or is deleted when the log is
    // empty. A file that cannot be read is left as it is. Throws AppError.
    void SaveAtExit();

    // Holds the lock with the log brought up to the file's content. Every
    // change to the log is made through one, so none can be made without
    // the lock.
    class Session {
    public:
        explicit Session(RenameLogFile& file);
        // Lets the lock go, if Finish has not; what was appended stays the system's.
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // Appends the entry to the file, then to the log, and returns its
        // entry number. Throws AppError when the file cannot take it; the
        // log is then unchanged. The entry is not yet on the disk: see Flush.
        int Add(std::u16string_view folder, std::u16string_view oldName, std::u16string_view newName);
        // Makes room for entries more entries of about unitsEach units each.
        void Reserve(std::size_t entries, std::size_t unitsEach);
        // Waits until every entry appended so far is on the disk, which is
        // what makes renaming their files safe. Throws AppError when that fails.
        void Flush();
        // Takes back entry and every one after it, entries of files never
        // renamed. Those appended in this session are cut off the file's
        // end, which needs no new file in the folder; others leave at the commit.
        void TakeBackFrom(int entry);
        // Removes an entry: one of a file restored, or one taken back. The
        // file loses it when the session commits.
        void Remove(int entry);
        // A file in folder went back to its old name: the folder is flushed
        // before the file next loses entries.
        void RenamedBackIn(std::u16string_view folder);
        // A file in folder went to its new name: the folder is flushed at
        // the next FlushRenamedIn, or before the file next loses entries.
        void RenamedIn(std::u16string_view folder) { RenamedBackIn(folder); }
        // Waits until the names changed in every folder noted since the
        // last flush are on the disk, once a folder. Throws AppError when
        // that fails.
        void FlushRenamedIn();
        // Writes what is pending and flushes the file; the lock stays held.
        void Commit();
        // Between two pieces of a long pass, nothing of either half-done:
        // when another copy waits for the lock, commits, lets the lock go
        // until the copies waiting have had their turn, takes it again and
        // reads the file again as they left it. Throws AppError as the
        // session's start does, and then holds nothing.
        void LetOthersIn();
        // Whether another copy waits for the lock and should have it now:
        // not before the session has held it kHoldAtLeastMs, and looked at
        // no more than every kLookForOthersMs, so that a pass may ask after
        // every file (the clock itself is read every kAsksPerClockRead asks).
        bool OthersWait();
        // Commits, lets the lock go, then shows what the user must be told
        // besides errors (where the bytes of a damaged file were kept): no
        // copy of the program waits on another's message box. The session
        // holds nothing afterwards.
        void Finish();

    private:
        friend class RenameLogFile;  // the exit's rewrite is the log's own change
        RenameLogFile& file_;
        FileLock lock_;
        bool held_ = true;
        std::chrono::steady_clock::time_point heldSince_;  // since the lock was last taken
        std::chrono::steady_clock::time_point lastLook_{};
        unsigned asks_ = 0;
        bool othersWaiting_ = false;  // OthersWait said so, and they have not had their turn yet
    };

    // The lines as this run holds them, to read; they change only through
    // the calls below.
    const TRenameLog& InMemory() const noexcept { return log_; }
    // The calls through which the log file and the passes reach the disk.
    FileOperations& Files() const noexcept { return files_; }
    // The entry whose new name is name, the first one in the log; -1 when none is.
    int FindEntry(std::u16string_view name) const { return log_.FindEntry(name); }
    std::u16string_view Folder(int entry) const { return log_.EntryLine(entry, 0); }
    std::u16string_view OldName(int entry) const { return log_.EntryLine(entry, 1); }
    std::u16string_view NewName(int entry) const { return log_.EntryLine(entry, 2); }

    // Whether path is one of the files the log lives by: the log, its lock,
    // a rewrite's temporary file or a damaged log's kept copy, whatever the
    // path that leads to it (compared by identity, not by text). seen is
    // what the path named when its row was taken; it stands in for a look
    // at the disk when the rows were taken after NoteOwnFilesBeforeIntake
    // and neither the log nor its lock has been made anew since. index, where given, holds
    // the file's index (see FileOperations::FileIndexOf) read moments
    // before, or receives it where the disk is looked at.
    bool IsOwnFile(std::u16string_view path, const std::optional<FileIdentity>& seen = std::nullopt,
                   std::optional<unsigned long long>* index = nullptr);
    // False only where path cannot be one of those files, as a look at the
    // sizes and times of it and of the log and its lock shows without
    // opening any (one file under two names has one size and one set of
    // times at any moment); true where IsOwnFile must decide.
    bool MayBeOwnFile(std::u16string_view path);
    // Notes which files the log and its lock are, before rows are taken.
    void NoteOwnFilesBeforeIntake();

    std::u16string LockPath() const;
    // Which program this is, as the lock file tells those who wait for it.
    void HoldAs(HolderKind kind) noexcept { holderKind_ = kind; }
    // How long a change waits for the lock (LockWaitPlan::kNoTimeout: for as
    // long as its holder has it; 0: not at all); kLockTimeoutMs unless set.
    void WaitUpTo(unsigned ms) noexcept { lockTimeoutMs_ = ms; }
    // What to do while another copy holds the lock; sleeping unless set.
    void WaitWith(LockWait& wait) noexcept { wait_ = &wait; }
    // Back to sleeping when wait is the one set: for a wait about to go
    // while the log stays.
    void StopWaitingWith(const LockWait& wait) noexcept;

private:
    // The changes, made through a Session: each takes the lock it holds.
    int AddEntry(const FileLock& lock, std::u16string_view folder, std::u16string_view oldName,
                 std::u16string_view newName);
    void FlushEntries();
    // Throws AppError when the lock file or the log file this copy writes is
    // no longer the file at its path.
    void CheckStillAtTheirPaths(const FileLock& lock) const;
    void TakeBackFrom(int entry);
    void RemoveEntry(int entry);
    void RenamedBackIn(std::u16string_view folder);
    void FlushRenamedIn();
    void Commit(const FileLock& lock);
    void TellNotices();

    // Takes the lock, waiting only while another copy holds it; after a
    // hand-over, first letting the copies waiting take it for up to yieldMs.
    // Throws AppError: "cannot create" with the system's text for the lock
    // file when it cannot be made or opened, "in use" when the wait runs out.
    void TakeLock(FileLock& lock, unsigned yieldMs = 0);
    void Sync(const FileLock& lock);
    void EndSession() noexcept;
    // Tells the other copies that the file is about to change. Throws
    // AppError when the lock file cannot take the mark.
    void MarkChange(const FileLock& lock);
    void ReadFile(const FileLock& lock);
    void Rewrite(const FileLock& lock);
    void KeepAside(std::string_view bytes);
    void ForgetOwnIdentities() noexcept { own_.reset(); }
    // Throws AppError when the names in the folder of path cannot reach the disk.
    void FlushFolderOf(std::u16string_view path);

    // What the object keeps, in parts that each have few states; every move
    // between them is made by the one member named beside it.
    // - synced_: the file as the log last matched it. Unread (none) at the
    //   start, after LoadAtStart and whenever a change may not have reached
    //   the file (a commit or an append that failed); matched again by Sync's
    //   read, by Rewrite, and by this copy's own appends at the session's end
    //   (EndSession).
    // - appends_: a session's appends. Closed, or open from its first entry
    //   (AddEntry) until the session commits, rewrites or ends
    //   (Appends::Close); unflushed from an append to the next FlushEntries;
    //   made from making the file to the flush of its folder.
    // - pending_: entries removed from the log but not yet from the file
    //   (RemoveEntry), until a Rewrite or a fresh read.
    // - marked_: the change mark written this session (MarkChange), until
    //   the session ends.
    // - own_: the own files' identities, looked up by IsOwnFile and
    //   forgotten whenever the files may have been made anew;
    //   ownBeforeIntake_: the same before the intake
    //   (NoteOwnFilesBeforeIntake).
    // - damaged_: the damaged content this run tried to keep aside
    //   (KeepAside), and why that failed, which then refuses every change
    //   until the file changes.
    // - cleaned_: the leftover temporary files looked for, once a run.
    struct Appends {
        AppendingFile file;
        // Where each entry appended through file began in it, in order.
        std::vector<std::pair<int, unsigned long long>> starts;
        std::string bytes;  // the last entry's, as appended
        bool unflushed = false;
        bool made = false;
        void Close() noexcept {
            file.Close();
            starts.clear();
            unflushed = false;
        }
    };
    struct OwnFiles {
        std::optional<FileIdentity> log;
        std::optional<FileIdentity> lock;
    };
    struct DamagedCopy {
        unsigned long long fingerprint;
        std::optional<Notice> failure;
    };

    TRenameLog log_;
    std::u16string fileName_;
    // The log's own name, without its folder: every file handed in is told
    // apart from the log's temporary files by it.
    const std::u16string logName_;
    const bool onPaper_ = false;  // a preview's: no lock, nothing written
    MessageSink& sink_;
    FileOperations& files_;
    LockWait* wait_;
    unsigned lockTimeoutMs_ = kLockTimeoutMs;
    HolderKind holderKind_ = HolderKind::kUnknown;
    std::vector<Notice> notices_;  // waiting for the lock to go
    std::optional<FileVersion> synced_;  // none: unread
    // What every change writes into the lock file. File times can be too
    // coarse to show two quick rewrites of the same size apart; this cannot.
    unsigned long long token_ = 0;
    std::mt19937_64 random_{std::random_device{}()};
    bool marked_ = false;
    Appends appends_;
    bool pending_ = false;
    std::optional<OwnFiles> own_;
    std::optional<OwnFiles> ownBeforeIntake_;
    std::optional<DamagedCopy> damaged_;
    bool cleaned_ = false;
    // Folders files went to new names or back to their old ones in: flushed
    // before entries leave the file, or when a pass asks (FlushRenamedIn).
    struct RenamedIn {
        std::set<std::u16string, std::less<>> folders;
        const std::u16string* last = nullptr;  // the last one named, while it is there
        void Note(std::u16string_view folder);
    };
    RenamedIn renamedIn_;
};

}  // namespace dtm
