// A power loss at any moment of a recorded run of store operations: every disk state the files
// could be left in is built from the recorded system calls and opened, and must hold every value
// that a synchronize() returning true covered, and nothing that was never written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryDirectory;

constexpr int kFolder = -1;  // what a name of a folder points at

// --- the recorded run ----------------------------------------------------------------------------

struct NameEvent {
  enum Kind { Create, Rename, Unlink } kind;
  std::string path;
  std::string to;  // Rename
  int inode = kFolder;
};
struct ContentEvent {
  int inode;
  std::uint64_t offset;
  std::string bytes;                      // written at offset
  std::optional<std::uint64_t> truncate;  // or: cut to this length
};
struct FlushEvent {
  bool folder;
  int inode;
  std::string path;  // a folder's
  bool ok;
};
struct OperationBegins {};  // the next store operation starts
struct SynchronizeSucceeded {
  std::size_t covered;  // how many store operations it covers
};
using Event =
    std::variant<NameEvent, ContentEvent, FlushEvent, OperationBegins, SynchronizeSucceeded>;

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Performs the calls on the real files, records each as an event of the model, and fails the
// flushes that `failFlush` picks (by their count) as a failing disk would.
class RecordingFiles : public DurableKeyValueFileOperations {
 public:
  RecordingFiles(fs::path root, std::function<bool(int)> failFlush)
      : root_(std::move(root)), failFlush_(std::move(failFlush)) {}

  int open(const char* path, int flags, mode_t mode) override {
    std::lock_guard lock(mutex_);
    const std::string name = relative(path);
    const bool existed = names_.count(name) > 0;
    const int fd = ::open(path, flags, mode);
    if (fd < 0) return fd;
    if (flags & O_DIRECTORY) {
      folders_[fd] = name;
      return fd;
    }
    if (!existed) {
      names_[name] = inodes_;
      events_.push_back(NameEvent{NameEvent::Create, name, "", inodes_++});
    }
    const int inode = names_.at(name);
    if (flags & O_TRUNC) events_.push_back(ContentEvent{inode, 0, "", 0});
    files_[fd] = inode;
    return fd;
  }
  int close(int fd) override {
    std::lock_guard lock(mutex_);
    files_.erase(fd);
    folders_.erase(fd);
    return ::close(fd);
  }
  int dup(int fd) override {
    std::lock_guard lock(mutex_);
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0 && files_.count(fd)) files_[copy] = files_[fd];
    return copy;
  }
  ssize_t write(int fd, const void* bytes, std::size_t length) override {
    std::lock_guard lock(mutex_);
    const bool appends = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
    struct stat info {};
    ::fstat(fd, &info);
    const auto offset =
        appends ? static_cast<std::uint64_t>(info.st_size) : ::lseek(fd, 0, SEEK_CUR);
    const ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      events_.push_back(ContentEvent{files_.at(fd),
                                     static_cast<std::uint64_t>(offset),
                                     std::string(static_cast<const char*>(bytes), n),
                                     {}});
    }
    return n;
  }
  int ftruncate(int fd, off_t length) override {
    std::lock_guard lock(mutex_);
    const int result = ::ftruncate(fd, length);
    if (result == 0) {
      events_.push_back(ContentEvent{files_.at(fd), 0, "", static_cast<std::uint64_t>(length)});
    }
    return result;
  }
  int fdatasync(int fd) override { return flush(fd); }
  int fsync(int fd) override { return flush(fd); }
  int rename(const char* from, const char* to) override {
    std::lock_guard lock(mutex_);
    const int result = ::rename(from, to);
    if (result == 0) {
      const std::string a = relative(from);
      const std::string b = relative(to);
      names_[b] = names_.at(a);
      names_.erase(a);
      events_.push_back(NameEvent{NameEvent::Rename, a, b, kFolder});
    }
    return result;
  }
  int unlink(const char* path) override {
    std::lock_guard lock(mutex_);
    const int result = ::unlink(path);
    if (result == 0) {
      names_.erase(relative(path));
      events_.push_back(NameEvent{NameEvent::Unlink, relative(path), "", kFolder});
    }
    return result;
  }
  int mkdir(const char* path, mode_t mode) override {
    std::lock_guard lock(mutex_);
    const int result = ::mkdir(path, mode);
    if (result == 0) {
      names_[relative(path)] = kFolder;
      events_.push_back(NameEvent{NameEvent::Create, relative(path), "", kFolder});
    }
    return result;
  }

  void mark(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<Event> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  // The flush is the model's: the real one would only slow the run down.
  int flush(int fd) {
    std::lock_guard lock(mutex_);
    const bool ok = !failFlush_(flushes_++);
    if (folders_.count(fd)) {
      events_.push_back(FlushEvent{true, kFolder, folders_.at(fd), ok});
    } else {
      events_.push_back(FlushEvent{false, files_.at(fd), "", ok});
    }
    if (ok) return 0;
    errno = EIO;
    return -1;
  }

  std::string relative(const char* path) const {
    const std::string name = fs::path(path).lexically_relative(root_).generic_string();
    return name == "." ? "" : name;
  }

  const fs::path root_;
  const std::function<bool(int)> failFlush_;
  std::mutex mutex_;
  std::vector<Event> events_;
  std::map<std::string, int> names_;  // as they are now
  std::map<int, int> files_;          // descriptor -> inode
  std::map<int, std::string> folders_;
  int inodes_ = 0;
  int flushes_ = 0;
};

// --- the disk after a power loss -----------------------------------------------------------------

enum class Model {
  Posix,           // each folder as of its last flush
  OrderedRenames,  // names also reach the disk in the order they were made, any prefix of them
};

using Names = std::map<std::string, int>;

struct Inode {
  std::string onDisk;                 // as of its last successful flush
  std::vector<ContentEvent> pending;  // since
};

void applyContent(std::string& bytes, const ContentEvent& change) {
  if (change.truncate) {
    bytes.resize(*change.truncate, '\0');
    return;
  }
  if (bytes.size() < change.offset + change.bytes.size()) {
    bytes.resize(change.offset + change.bytes.size(), '\0');
  }
  bytes.replace(change.offset, change.bytes.size(), change.bytes);
}

void applyName(Names& names, const NameEvent& change) {
  switch (change.kind) {
    case NameEvent::Create:
      names[change.path] = change.inode;
      break;
    case NameEvent::Rename:
      if (names.count(change.path)) {
        names[change.to] = names[change.path];
        names.erase(change.path);
      }
      break;
    case NameEvent::Unlink:
      names.erase(change.path);
      break;
  }
}

// One possible disk: every path that exists, with its contents.
using Disk = std::map<std::string, std::optional<std::string>>;  // absent: a folder

bool reachable(const Names& names, const std::string& path) {
  for (std::string p = parentOf(path); !p.empty(); p = parentOf(p)) {
    const auto it = names.find(p);
    if (it == names.end() || it->second != kFolder) return false;
  }
  return true;
}

// Every disk the model allows at this moment, handed to `visit`.
void eachDisk(const Names& names, const std::vector<Inode>& inodes,
              const std::function<void(const Disk&)>& visit) {
  std::vector<std::pair<std::string, int>> files;
  Disk disk;
  for (const auto& [path, inode] : names) {
    if (!reachable(names, path)) continue;
    if (inode == kFolder) {
      disk[path] = std::nullopt;
    } else {
      files.emplace_back(path, inode);
    }
  }
  std::function<void(std::size_t)> choose = [&](std::size_t i) {
    if (i == files.size()) return visit(disk);
    const Inode& inode = inodes[files[i].second];
    std::string bytes = inode.onDisk;
    disk[files[i].first] = bytes;
    choose(i + 1);
    for (const auto& change : inode.pending) {
      applyContent(bytes, change);
      disk[files[i].first] = bytes;
      choose(i + 1);
    }
  };
  choose(0);
}

// --- the run and its check -----------------------------------------------------------------------

struct StoreOperation {
  std::string key;
  std::optional<PlistValue> value;  // absent: a removal
};

// Whether every value of `loaded` is one the run allows after `begun` operations, of which the
// first `covered` were made durable by a synchronize() that returned true.
std::string disallowedValues(const PlistValue::Dictionary& loaded,
                             const std::vector<StoreOperation>& operations, std::size_t covered,
                             std::size_t begun) {
  std::map<std::string, std::optional<PlistValue>> synced;
  std::map<std::string, std::vector<std::optional<PlistValue>>> allowed;
  for (std::size_t i = 0; i < covered; ++i) synced[operations[i].key] = operations[i].value;
  for (const auto& operation : operations) allowed[operation.key] = {synced[operation.key]};
  for (std::size_t i = covered; i < begun; ++i) {
    allowed[operations[i].key].push_back(operations[i].value);
  }
  std::string problems;
  for (const auto& [key, value] : loaded) {
    if (!allowed.count(key)) problems += " " + key + " was never written;";
  }
  for (const auto& [key, values] : allowed) {
    const auto it = loaded.find(key);
    const std::optional<PlistValue> found =
        it == loaded.end() ? std::nullopt : std::optional<PlistValue>(it->second);
    if (std::find(values.begin(), values.end(), found) == values.end()) {
      problems += " " + key + " = " + (found ? found->description() : "absent") +
                  " (synchronized: " + (synced[key] ? synced[key]->description() : "absent") + ");";
    }
  }
  return problems;
}

class NoFlushFiles : public DurableKeyValueFileOperations {
 public:
  int fdatasync(int) override { return 0; }
  int fsync(int) override { return 0; }
};

struct Outcome {
  std::size_t disks = 0;
  std::size_t failures = 0;
  std::string firstFailure;
};

class PowerLossTest : public ::testing::Test {
 protected:
  const std::string kStore = "Library/Preferences/store.plist";

  // Runs a fixed sequence of sets, removals and synchronize() calls on a store small enough to
  // fold every few writes, recording every system call.
  std::vector<Event> recordRun(std::function<bool(int)> failFlush) {
    const fs::path root = fs::canonical(home_.path());
    auto files = std::make_shared<RecordingFiles>(root, std::move(failFlush));
    DurableKeyValueFile::Options options;
    options.compactionThresholdBytes = 200;
    options.flushInterval = std::chrono::hours(1);  // only synchronize() and folds flush
    options.files = files;
    {
      auto store = DurableKeyValueFile::open(root / kStore, options);
      for (int i = 0; i < 36; ++i) {
        const std::string key = "k" + std::to_string(i % 5);
        StoreOperation operation{key, std::nullopt};
        if (i % 7 != 4) operation.value = PlistValue(PlistValue::Array{i, std::string(i * 7, 'v')});
        files->mark(OperationBegins{});
        operations_.push_back(operation);
        if (operation.value) {
          store->setValue(key, *operation.value);
        } else {
          store->removeValue(key);
        }
        if (i % 3 == 2 && store->synchronize()) {
          files->mark(SynchronizeSucceeded{operations_.size()});
        }
      }
    }
    return files->events();
  }

  // Builds every disk a power loss before each recorded event could leave and opens it.
  Outcome check(const std::vector<Event>& events, Model model) {
    Outcome outcome;
    std::vector<Inode> inodes;
    Names live;
    Names durable;
    std::vector<NameEvent> pendingNames;  // OrderedRenames: made since the last folder flush
    std::size_t begun = 0;
    std::size_t covered = 0;
    std::set<std::string> seen;
    const auto crashHere = [&] {
      std::vector<Names> candidates{durable};
      if (model == Model::OrderedRenames) {
        Names names = durable;
        for (const auto& change : pendingNames) {
          applyName(names, change);
          candidates.push_back(names);
        }
      }
      for (const auto& names : candidates) {
        eachDisk(names, inodes, [&](const Disk& disk) {
          std::string key = std::to_string(begun) + "/" + std::to_string(covered);
          for (const auto& [path, bytes] : disk) key += "\n" + path + "=" + bytes.value_or("/");
          if (!seen.insert(key).second) return;
          ++outcome.disks;
          const std::string problems = open(disk, begun, covered);
          if (!problems.empty() && outcome.failures++ == 0) outcome.firstFailure = problems;
        });
      }
    };
    for (const auto& event : events) {
      crashHere();
      if (const auto* name = std::get_if<NameEvent>(&event)) {
        if (name->kind == NameEvent::Create && name->inode != kFolder) {
          inodes.resize(std::max<std::size_t>(inodes.size(), name->inode + 1));
        }
        applyName(live, *name);
        pendingNames.push_back(*name);
      } else if (const auto* content = std::get_if<ContentEvent>(&event)) {
        inodes[content->inode].pending.push_back(*content);
      } else if (const auto* flush = std::get_if<FlushEvent>(&event)) {
        if (!flush->folder) {
          // A failed flush may drop the pages it was to write: they never reach the disk.
          Inode& inode = inodes[flush->inode];
          if (flush->ok) {
            for (const auto& change : inode.pending) applyContent(inode.onDisk, change);
          }
          inode.pending.clear();
        } else if (flush->ok && model == Model::OrderedRenames) {
          for (const auto& change : pendingNames) applyName(durable, change);
          pendingNames.clear();
        } else if (flush->ok) {
          std::erase_if(durable,
                        [&](const auto& entry) { return parentOf(entry.first) == flush->path; });
          for (const auto& entry : live) {
            if (parentOf(entry.first) == flush->path) durable.insert(entry);
          }
        }
      } else if (std::holds_alternative<OperationBegins>(event)) {
        ++begun;
      } else {
        covered = std::get<SynchronizeSucceeded>(event).covered;
      }
    }
    crashHere();
    return outcome;
  }

  // Opens the store on `disk`; what is wrong with what it holds, or nothing.
  std::string open(const Disk& disk, std::size_t begun, std::size_t covered) {
    const fs::path root = disks_.path() / std::to_string(opened_++);
    fs::create_directories(root);
    for (const auto& [path, bytes] : disk) {
      if (!bytes) {
        fs::create_directories(root / path);
        continue;
      }
      std::ofstream out(root / path, std::ios::binary);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
    DurableKeyValueFile::Options options;
    options.files = std::make_shared<NoFlushFiles>();
    std::string problems;
    {
      auto store = DurableKeyValueFile::open(root / kStore, options);
      if (!store->isPersistent()) problems = " the store could not open its files;";
      problems += disallowedValues(store->dictionary(), operations_, covered, begun);
    }
    fs::remove_all(root);
    if (problems.empty()) return "";
    std::string files;
    for (const auto& [path, bytes] : disk) {
      files += " " + path + (bytes ? "(" + std::to_string(bytes->size()) + " bytes)" : "/");
    }
    return "after " + std::to_string(begun) + " operations, " + std::to_string(covered) +
           " synchronized, files" + files + ":" + problems;
  }

  TemporaryDirectory home_;
  TemporaryDirectory disks_;
  std::vector<StoreOperation> operations_;
  int opened_ = 0;
};

bool folded(const std::vector<Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& event) {
    const auto* name = std::get_if<NameEvent>(&event);
    return name && name->kind == NameEvent::Unlink && name->path.ends_with(".journal.1");
  });
}

TEST_F(PowerLossTest, EverySynchronizedValueSurvivesEveryDiskState) {
  const auto events = recordRun([](int) { return false; });
  ASSERT_TRUE(folded(events)) << "the run should fold the journal";
  for (Model model : {Model::Posix, Model::OrderedRenames}) {
    SCOPED_TRACE(model == Model::Posix ? "names as of the last folder flush" : "ordered renames");
    const Outcome outcome = check(events, model);
    EXPECT_EQ(outcome.failures, 0u) << outcome.failures << " of " << outcome.disks
                                    << " disk states, first: " << outcome.firstFailure;
  }
}

TEST_F(PowerLossTest, FailedFlushesNeverReportSuccessOverLostValues) {
  // About one flush in three fails, files and folders alike, some of them in a row.
  const auto events = recordRun(
      [](int flush) { return (static_cast<std::uint32_t>(flush) * 2654435761u >> 13) % 3 == 0; });
  for (Model model : {Model::Posix, Model::OrderedRenames}) {
    SCOPED_TRACE(model == Model::Posix ? "names as of the last folder flush" : "ordered renames");
    const Outcome outcome = check(events, model);
    EXPECT_EQ(outcome.failures, 0u) << outcome.failures << " of " << outcome.disks
                                    << " disk states, first: " << outcome.firstFailure;
  }
}

}  // namespace
}  // namespace platform
