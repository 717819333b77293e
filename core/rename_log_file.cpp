#include "core/rename_log_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "core/app_error.h"
#include "core/notice.h"
#include "core/log_format.h"
#include "core/scope_exit.h"
#include "core/stamp.h"
#include "fileops/absolute_path.h"
#include "fileops/case_folding.h"
#include "fileops/clock.h"
#include "fileops/decimal_text.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/shell_operations.h"
#include "fileops/temporary_name.h"

namespace dtm {

namespace {

LockWait& Sleeping() {
    static SleepingWait sleeping;
    return sleeping;
}

// What the names of a damaged log's kept copies start with.
constexpr std::u16string_view kDamagedCopyPrefix = u"dovetailmoss_rename.damaged-";

bool StartsWithName(std::u16string_view name, std::u16string_view prefix) {
    return name.size() >= prefix.size() && SameFileName(name.substr(0, prefix.size()), prefix);
}

}  // namespace

RenameLogFile::RenameLogFile(std::u16string fileName, MessageSink& notices, FileOperations& files)
    : fileName_(std::move(fileName)), logName_(path::Name(fileName_)), sink_(notices), files_(files), wait_(&Sleeping()) {}

RenameLogFile::RenameLogFile(std::u16string fileName, MessageSink& notices, PaperFiles& paper)
    : fileName_(std::move(fileName)), logName_(path::Name(fileName_)), onPaper_(true), sink_(notices), files_(paper), wait_(&Sleeping()) {}

void RenameLogFile::StopWaitingWith(const LockWait& wait) noexcept {
    if (wait_ == &wait) wait_ = &Sleeping();
}

unsigned long long RenameLogFile::MaxLogFileBytes() {
    // The text is indexed with 32-bit offsets of UTF-16 units.
    constexpr unsigned long long kIndexable = 2ull * std::numeric_limits<std::uint32_t>::max();
    return std::min<unsigned long long>(kIndexable, std::string().max_size());
}

std::u16string RenameLogFile::LockPath() const { return fileName_ + u".lock"; }

RenameLogFile::Session::Session(RenameLogFile& file) : file_(file) {
    file_.TakeLock(lock_);
    file_.Sync(lock_);
    heldSince_ = std::chrono::steady_clock::now();
}

void RenameLogFile::TakeLock(FileLock& lock, unsigned yieldMs) {
    // A preview reads without the lock, as the file stands.
    if (onPaper_) return;
    bool waited = false;
    LockWait& wait = *wait_;
    const ScopeExit over([&] {
        if (waited) wait.Over();
    });
    LockWaitPlan plan;
    plan.timeoutMs = lockTimeoutMs_;
    plan.yieldMs = yieldMs;
    plan.pause = [&] {
        waited = true;
        wait_->Pause(kLockRetryMs);
    };
    plan.waiting = [&](const LockHolder& holder) { wait_->Waiting(holder, FullPath(fileName_)); };
    const LockAttempt attempt = lock.Acquire(LockPath(), plan);
    switch (attempt.result) {
    case LockResult::kHeld: lock.WriteHolder(holderKind_); return;
    case LockResult::kBusy: throw AppError(Notice{NoticeKind::kLogBusy, FullPath(fileName_)});
    case LockResult::kFailed: throw AppError(FileErrorNotice(attempt.error));
    }
}

RenameLogFile::Session::~Session() {
    if (held_) file_.EndSession();
}

int RenameLogFile::Session::Add(std::u16string_view folder, std::u16string_view oldName, std::u16string_view newName) {
    return file_.AddEntry(lock_, folder, oldName, newName);
}

void RenameLogFile::Session::Reserve(std::size_t entries, std::size_t unitsEach) {
    file_.log_.Reserve(entries, entries * unitsEach);
    file_.appends_.starts.reserve(file_.appends_.starts.size() + entries);
}

void RenameLogFile::Session::Flush() {
    file_.FlushEntries();
    // Once per group of renames, before any of them.
    file_.CheckStillAtTheirPaths(lock_);
}
void RenameLogFile::Session::TakeBackFrom(int entry) { file_.TakeBackFrom(entry); }
void RenameLogFile::Session::Remove(int entry) { file_.RemoveEntry(entry); }
void RenameLogFile::Session::RenamedBackIn(std::u16string_view folder) { file_.RenamedBackIn(folder); }
void RenameLogFile::Session::FlushRenamedIn() { file_.FlushRenamedIn(); }
void RenameLogFile::Session::Commit() { file_.Commit(lock_); }

bool RenameLogFile::Session::OthersWait() {
    if (!held_ || file_.onPaper_) return false;
    if (othersWaiting_) return true;
    if (++asks_ % kAsksPerClockRead != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - heldSince_ < kHoldAtLeastMs || now - lastLook_ < kLookForOthersMs) return false;
    lastLook_ = now;
    othersWaiting_ = lock_.OthersWaiting();
    return othersWaiting_;
}

void RenameLogFile::Session::LetOthersIn() {
    if (!OthersWait()) return;
    othersWaiting_ = false;
    file_.Commit(lock_);
    file_.EndSession();
    held_ = false;
    lock_.Release();
    file_.TakeLock(lock_, kHandOverMs);
    // Held as at a session's start, once the file is read.
    file_.Sync(lock_);
    held_ = true;
    heldSince_ = std::chrono::steady_clock::now();
}

void RenameLogFile::Session::Finish() {
    if (!held_) return;
    Commit();
    file_.EndSession();
    held_ = false;
    lock_.Release();
    file_.TellNotices();
}

void RenameLogFile::EndSession() noexcept {
    appends_.Close();
    // Our own changes are no news to us; but changes that never reached the
    // file (a commit that failed) leave the file, not memory, in the right:
    // it is read again next time.
    if (pending_) synced_.reset();
    if (synced_) synced_ = files_.VersionOf(fileName_);
    marked_ = false;
}

void RenameLogFile::Commit(const FileLock& lock) {
    FlushEntries();
    appends_.Close();
    if (pending_) Rewrite(lock);
}

void RenameLogFile::FlushEntries() {
    if (!appends_.unflushed) return;
    if (const FileError error = files_.Flush(appends_.file)) throw AppError(FileErrorNotice(error));
    appends_.unflushed = false;
    // A file just made is on the disk only once its name is, and a rename
    // must not reach the disk before it.
    if (appends_.made) {
        FlushFolderOf(fileName_);
        appends_.made = false;
    }
}

void RenameLogFile::CheckStillAtTheirPaths(const FileLock& lock) const {
    // Someone who deletes the lock file lets another copy lock a new one
    // and rewrite the log beside this one: entries appended to the file it
    // replaced, and a rewrite made from what this copy read, would lose
    // names. Nothing more is done on the log as this copy holds it.
    if (onPaper_) return;
    if (!lock.StillAtItsPath() || (appends_.file.open() && !appends_.file.StillAtItsPath())) {
        throw AppError(Notice{NoticeKind::kLogReplaced, FullPath(fileName_)});
    }
}

void RenameLogFile::FlushFolderOf(std::u16string_view path) {
    if (const FileError error = files_.FlushFolder(path::Folder(FullPath(path)))) {
        throw AppError(FileErrorNotice(error, fileName_));
    }
}

void RenameLogFile::RenamedBackIn(std::u16string_view folder) { renamedIn_.Note(folder); }

void RenameLogFile::RenamedIn::Note(std::u16string_view folder) {
    // A pass renames many files back into one folder: the last one is
    // compared first, then looked up, then added.
    if (last && path::SameSpelling(*last, folder)) return;
    auto found = folders.find(folder);
    if (found == folders.end()) found = folders.emplace(folder).first;
    last = &*found;
}

void RenameLogFile::FlushRenamedIn() {
    std::set<std::u16string, std::less<>>& folders = renamedIn_.folders;
    renamedIn_.last = nullptr;
    for (auto folder = folders.begin(); folder != folders.end(); folder = folders.erase(folder)) {
        // The folder of a file, not the log, is what could not be opened:
        // the log stays as it was, and the flush is tried again next time.
        if (const FileError error = files_.FlushFolder(*folder)) {
            throw AppError(Notice{NoticeKind::kCannotOpenFile, *folder, {}, error.code(), error.refusal()});
        }
    }
}

void RenameLogFile::MarkChange(const FileLock& lock) {
    if (marked_ || onPaper_) return;
    do {
        token_ = random_();
    } while (token_ == 0);
    if (const FileError error = lock.WriteToken(token_)) throw AppError(FileErrorNotice(error));
    marked_ = true;
}

void RenameLogFile::Sync(const FileLock& lock) {
    ForgetOwnIdentities();
    if (!cleaned_ && !onPaper_) {
        // Once a run: a rewrite killed before it replaced the file leaves
        // its temporary file, and only the lock's holder ever writes one.
        files_.RemoveLeftoverTemporaries(fileName_);
        cleaned_ = true;
    }
    const FileVersion now = files_.VersionOf(fileName_);
    if (synced_ == now && lock.ReadToken() == token_) return;
    token_ = lock.ReadToken();
    if (!now.exists) {
        log_.Clear();
        pending_ = false;
        synced_ = now;
        return;
    }
    ReadFile(lock);
}

void RenameLogFile::ReadFile(const FileLock& lock) {
    // Read straight into units: a large log's text is then never held twice.
    std::u16string units;
    std::size_t size = 0;
    if (const FileError error = files_.ReadWholeFile(fileName_, units, size, MaxLogFileBytes())) {
        synced_.reset();
        throw AppError(FileErrorNotice(error));
    }
    LogText decoded = DecodeLogText(units, size);
    const bool complete = decoded.complete;
    // A file saved as UTF-8 goes back to UTF-16 before anything is appended.
    const bool terminated = decoded.terminated && !decoded.fromUtf8;
    log_.Assign(std::move(decoded));
    pending_ = false;
    synced_.reset();
    if (!complete && !onPaper_) KeepAside(std::string_view(reinterpret_cast<const char*>(units.data()), size));
    if (!complete || !terminated || log_.Count() % TRenameLog::kEntryLines != 0) {
        // Appended entries must start lines of their own at an entry's
        // boundary: an incomplete last entry is filled with empty lines,
        // which match no file name.
        while (log_.Count() % TRenameLog::kEntryLines != 0) log_.Add(u"");
        Rewrite(lock);
    } else {
        synced_ = files_.VersionOf(fileName_);
    }
}

void RenameLogFile::Rewrite(const FileLock& lock) {
    CheckStillAtTheirPaths(lock);
    // Entries leave the file only once the renames back that end them are
    // on the disk, whatever order the file system keeps its folders in.
    FlushRenamedIn();
    MarkChange(lock);
    // The file is replaced, not written through a handle still open on it.
    appends_.Close();
    ForgetOwnIdentities();
    log_.Compact();
    const FileError error =
        files_.ReplaceFileContent(fileName_, [this](const PieceWriter& write) { return log_.WriteTo(write); });
    if (error) throw AppError(FileErrorNotice(error));
    synced_ = files_.VersionOf(fileName_);
    pending_ = false;
}

namespace {

// Tells one file's content from another's (FNV-1a), so that the same damaged
// content is not kept aside twice.
unsigned long long Fingerprint(std::string_view bytes) {
    Fnv1a hash;
    hash.Add(bytes);
    return hash.Value() ^ bytes.size();
}

}  // namespace

void RenameLogFile::KeepAside(std::string_view bytes) {
    // Once a run for each damaged content: a copy made is not made again, and
    // one that could not be made is not tried again; until the file changes,
    // every change is refused with the same report, for the damaged file
    // must not be rewritten before its bytes are safe elsewhere.
    const unsigned long long fingerprint = Fingerprint(bytes);
    if (damaged_ && damaged_->fingerprint == fingerprint) {
        if (damaged_->failure) throw AppError(*damaged_->failure);
        return;
    }
    damaged_ = DamagedCopy{fingerprint, std::nullopt};

    StampBuffer stamp;
    MakeStamp(stamp, ReadSystemClock());
    const std::string when(stamp.data());
    const std::u16string base = path::Join(path::Folder(fileName_),
                                           std::u16string(kDamagedCopyPrefix) + std::u16string(when.begin(), when.end()));
    std::u16string aside = base + u".txt";
    for (int n = 2;; ++n) {
        const FileError error = files_.CreateNewFile(aside, bytes);
        if (!error) break;
        // A failed copy removes itself; a name still there was taken before.
        if (!files_.VersionOf(aside).exists || n > 99) {
            damaged_->failure = FileErrorNotice(error);
            throw AppError(*damaged_->failure);
        }
        aside = base + u"-" + DecimalText(n) + u".txt";
    }
    // The rewrite that follows replaces the damaged file; the copy's name
    // must be on the disk before that can be.
    if (const FileError error = files_.FlushFolder(path::Folder(FullPath(aside)))) {
        damaged_->failure = FileErrorNotice(error, aside);
        throw AppError(*damaged_->failure);
    }
    notices_.push_back({NoticeKind::kDamagedLogKept, FullPath(fileName_), FullPath(aside)});
}

void RenameLogFile::TellNotices() {
    // Taken out first: the sink may be a message box that waits for the user.
    std::vector<Notice> told;
    told.swap(notices_);
    for (const Notice& notice : told) sink_.Tell(notice);
}

void RenameLogFile::LoadAtStart() {
    log_.Clear();
    synced_.reset();
    pending_ = false;
    if (!files_.IsPresent(fileName_)) {
        synced_ = FileVersion{};
        return;
    }
    Session(*this).Finish();
}

void RenameLogFile::SaveAtExit() {
    // A file that cannot be read throws here and is left as it is.
    Session session(*this);
    if (log_.Count() > 0) {
        Rewrite(session.lock_);
    } else if (files_.IsPresent(fileName_)) {
        // The result is not looked at; the shell reports a failed delete itself.
        (void)files_.ShellDelete(PathPair(FullPath(fileName_)));
        FlushFolderOf(fileName_);
    }
    session.Finish();
}

int RenameLogFile::AddEntry(const FileLock& lock, std::u16string_view folder, std::u16string_view oldName,
                            std::u16string_view newName) {
    std::u16string_view entry[] = {folder, oldName, newName};
    // Lines of the log itself are copied first: adding the first line may
    // move the text the others lie in.
    std::u16string copies[std::size(entry)];
    for (std::size_t i = 0; i < std::size(entry); ++i) {
        if (log_.Holds(entry[i])) entry[i] = copies[i] = entry[i];
    }
    MarkChange(lock);
    if (!appends_.file.open()) {
        if (const FileError error = files_.OpenAppending(appends_.file, fileName_)) throw AppError(FileErrorNotice(error));
        ForgetOwnIdentities();
    }
    // A file that is missing or empty starts with the byte-order mark. A
    // session starts with the file matched; were it unread, the disk says.
    const FileVersion known = synced_ ? *synced_ : files_.VersionOf(fileName_);
    const bool fresh = !known.exists || known.size == 0;
    if (!known.exists) appends_.made = true;
    const unsigned long long start = appends_.file.End();
    appends_.unflushed = true;
    // One buffer serves every entry of a pass.
    std::string& bytes = appends_.bytes;
    bytes.assign(fresh ? "\xFF\xFE" : "");
    for (const std::u16string_view line : entry) AppendLine(bytes, line);
    if (const FileError error = files_.Append(appends_.file, bytes)) {
        // Part of it may have reached the file: cut it off, or failing
        // that, read the file afresh next time.
        if (files_.TruncateTo(appends_.file, start)) {
            appends_.Close();
            synced_.reset();
        }
        throw AppError(FileErrorNotice(error));
    }
    if (fresh) synced_ = files_.VersionOf(fileName_);
    for (const auto& line : entry) log_.Add(line);
    appends_.starts.emplace_back(log_.LastEntry(), start);
    return log_.LastEntry();
}

void RenameLogFile::TakeBackFrom(int entry) {
    const auto first = std::find_if(appends_.starts.begin(), appends_.starts.end(),
                                    [entry](const auto& appended) { return appended.first == entry; });
    if (first != appends_.starts.end() && !files_.TruncateTo(appends_.file, first->second)) {
        log_.DropFrom(entry);
        appends_.starts.erase(first, appends_.starts.end());
        // What is left was flushed before: TruncateTo waits for the disk.
        appends_.unflushed = false;
        // A file cut back to nothing starts with the byte-order mark again.
        synced_ = files_.VersionOf(fileName_);
        return;
    }
    // Not appended here, or the file would not be cut: they leave by a rewrite.
    for (int e = log_.LastEntry(); e >= entry; --e) RemoveEntry(e);
}

void RenameLogFile::NoteOwnFilesBeforeIntake() {
    ownBeforeIntake_ = OwnFiles{files_.IdentityOf(fileName_), files_.IdentityOf(LockPath())};
}

bool RenameLogFile::IsOwnFile(std::u16string_view path, const std::optional<FileIdentity>& seen,
                              std::optional<unsigned long long>* read) {
    if (!own_) own_ = OwnFiles{files_.IdentityOf(fileName_), files_.IdentityOf(LockPath())};
    // What the intake saw under a path still tells whether it is an own
    // file, unless an own file that existed then has been made anew since:
    // a rewrite puts a new file under the log's name. An own file that did
    // not exist then was under none of the paths the intake found a file
    // under. (Someone linking an own file to a row's path meanwhile could
    // slip past a look just before the rename as well.)
    const auto same = [](const std::optional<FileIdentity>& then, const std::optional<FileIdentity>& now) {
        return !then || then == now;
    };
    const bool seenHolds = seen && ownBeforeIntake_ && same(ownBeforeIntake_->log, own_->log) &&
                           same(ownBeforeIntake_->lock, own_->lock);
    const auto isOwn = [&](const std::optional<FileIdentity>& id) { return id && (id == own_->log || id == own_->lock); };
    if (seenHolds) {
        if (isOwn(seen)) return true;
    } else {
        // The file's index is read first: one that neither own file has
        // tells it from both, and the whole identity, which costs several
        // times as much to read, is read only for one that has it.
        const std::optional<unsigned long long> index = read && *read ? *read : files_.FileIndexOf(path);
        if (read) *read = index;
        if (!index) return false;
        const auto mayBe = [&](const std::optional<FileIdentity>& own) { return own && own->file == *index; };
        if ((mayBe(own_->log) || mayBe(own_->lock)) && isOwn(files_.IdentityOf(path))) return true;
    }
    // Temporary files and kept copies come and go: they are known by their
    // names, in the log's folder.
    const std::u16string_view name = path.substr(path::AfterLastDelimiter(path));
    const bool ownName = StartsWithName(name, kDamagedCopyPrefix) || IsTemporaryNameFor<char16_t>(name, logName_);
    if (!ownName) return false;
    const std::u16string logFolder = path::Folder(FullPath(fileName_));
    const std::u16string folder = path::Folder(path);
    return files_.IdentityOf(folder.empty() ? u"." : folder) ==
           files_.IdentityOf(logFolder.empty() ? u"." : logFolder);
}

bool RenameLogFile::MayBeOwnFile(std::u16string_view path) {
    // Temporary files and kept copies are known by their names (IsOwnFile).
    const std::u16string_view name = path.substr(path::AfterLastDelimiter(path));
    if (StartsWithName(name, kDamagedCopyPrefix) || IsTemporaryNameFor<char16_t>(name, logName_)) return true;
    // The own files are looked at before and after the file: unchanged
    // between the two looks, they were as seen when the file was looked
    // at, so a file that differs from both in size or times is neither. A
    // link of either (a hard link, a short name, another way to its
    // folder) is the same file, and never differs.
    const auto own = [this] { return std::pair{files_.VersionOf(fileName_), files_.VersionOf(LockPath())}; };
    const auto before = own();
    const FileVersion file = files_.VersionOf(path);
    if (!file.exists || own() != before) return true;
    const auto same = [&file](const FileVersion& version) {
        return version.exists && version.size == file.size && version.identity == file.identity &&
               version.modified == file.modified;
    };
    return same(before.first) || same(before.second);
}

void RenameLogFile::RemoveEntry(int entry) {
    log_.RemoveEntry(entry);
    pending_ = true;
}

}  // namespace dtm
