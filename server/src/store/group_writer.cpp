// Group commit and the log's copier.
#include "store/group_writer.h"

#include "store/transaction.h"

namespace korvane_server {
namespace {

// The log is copied into the file on the checkpoint thread once it holds
// kCheckpointPages. While the writer commits without pause the copy never
// catches up with it, and the log would grow without end: at
// kLogPagesLimit the writer waits for the copy in progress and copies the
// rest itself (the few commits since), so its next transaction begins the
// log anew.
constexpr int64_t kCheckpointPages = 4096;  // 16 MiB of 4 KiB pages
constexpr int64_t kLogPagesLimit = 16384;

}  // namespace

GroupWriter::GroupWriter(const ConnectionPool::Factory& factory, const Columns& columns)
    : columns_(columns), writer_(factory()), checkpointer_(factory()) {
  writer_->KeepLogForCheckpoints();
  checkpointThread_ = std::thread([this] { CopyLog(); });
}

GroupWriter::~GroupWriter() {
  {
    std::lock_guard<std::mutex> lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWanted_.notify_all();
  checkpointThread_.join();
}

// Submissions that arrive while a transaction is being written wait, and
// the next writer stores them all in one transaction, one sync to disk for
// the lot. Each is answered only after that commit; one that cannot be
// stored fails alone (WriteGroup).
int64_t GroupWriter::Add(const Submission& s, const std::string& receivedAt) {
  Pending mine;
  mine.submission = &s;
  mine.receivedAt = &receivedAt;
  std::unique_lock<std::mutex> lock(groupMutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (writing_) {
      groupDone_.wait(lock);
      continue;
    }
    writing_ = true;
    std::vector<Pending*> group;
    group.swap(waiting_);
    lock.unlock();
    WriteGroup(group);
    lock.lock();
    for (Pending* p : group) p->done = true;
    writing_ = false;
    groupDone_.notify_all();
  }
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.id;
}

std::vector<int64_t> GroupWriter::AddMany(const std::vector<NewResult>& rows) {
  std::lock_guard<std::mutex> lock(writeMutex_);
  auto ids = InsertAll(*writer_, columns_, rows);
  AfterCommit();
  return ids;
}

// A submission whose own rows fail leaves the group, and the rest are
// written again together; a failure at the end of the transaction (the
// counts, the commit) is tried again one submission a transaction; one
// that keeps the transaction from beginning (the lock held elsewhere past
// the busy timeout) fails the group at once rather than once for each.
void GroupWriter::WriteGroup(const std::vector<Pending*>& group) {
  std::lock_guard<std::mutex> write(writeMutex_);
  SqlConnection& c = *writer_;
  std::vector<Pending*> left = group;
  while (!left.empty()) {
    enum { kBeginning, kInserting, kEnding } step = kBeginning;
    std::size_t at = 0;
    try {
      c.Begin(true);
      try {
        PassWriteGate(c);
        step = kInserting;
        SharedCounts counts;
        for (at = 0; at < left.size(); ++at) {
          Pending& p = *left[at];
          p.id = InsertResult(c, columns_, *p.submission, *p.receivedAt, counts);
        }
        step = kEnding;
        EndCounts(c, columns_, counts);
        c.Commit();
      } catch (...) {
        c.Rollback();
        throw;
      }
      break;
    } catch (...) {
      if (step == kInserting && left.size() > 1) {
        left[at]->error = std::current_exception();
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        continue;
      }
      if (step == kEnding && left.size() > 1) {
        RetryOneByOne(left);
        break;
      }
      for (Pending* p : left) p->error = std::current_exception();
      break;
    }
  }
  AfterCommit();
}

void GroupWriter::RetryOneByOne(const std::vector<Pending*>& left) {
  for (Pending* p : left) {
    try {
      p->id = InsertAll(*writer_, columns_, {{p->submission, p->receivedAt}})[0];
    } catch (...) {
      p->error = std::current_exception();
    }
  }
}

// Called by the writer, under writeMutex_.
void GroupWriter::AfterCommit() {
  const int64_t pages = writer_->LogPages();
  if (pages < kCheckpointPages) return;
  std::unique_lock<std::mutex> lock(checkpointMutex_);
  if (pages < kLogPagesLimit) {
    checkpointDue_ = true;
    checkpointWanted_.notify_one();
    return;
  }
  checkpointIdle_.wait(lock, [&] { return !checkpointing_; });
  checkpointDue_ = false;
  lock.unlock();
  try {
    writer_->Checkpoint();
  } catch (const StoreError&) {
    // The commits stand; the next one tries again.
  }
}

void GroupWriter::CopyLog() {
  std::unique_lock<std::mutex> lock(checkpointMutex_);
  for (;;) {
    checkpointWanted_.wait(lock, [&] { return stopping_ || checkpointDue_; });
    if (stopping_) return;
    checkpointDue_ = false;
    checkpointing_ = true;
    lock.unlock();
    try {
      checkpointer_->Checkpoint();
    } catch (const StoreError&) {
      // Tried again at the next commit; the writer copies the log itself
      // before it grows too long.
    }
    lock.lock();
    checkpointing_ = false;
    checkpointIdle_.notify_all();
  }
}

}  // namespace korvane_server
