// The store's contract, the same on SQLite and PostgreSQL: a submission comes
// back whole and byte for byte, paging, standings that are exact, a schema
// that survives reopening.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "web/browse.h"
#include "store/sql_connection.h"
#include "intake/submission.h"
#include "store/name_key.h"
#include "test_store.h"

namespace korvane_server {
namespace {

// Printable text without repeats a compressor could use.
std::string NoiseText(std::size_t length) {
  std::string text;
  uint32_t x = 12345;
  while (text.size() < length) {
    x = x * 1103515245u + 12345u;
    text += static_cast<char>('#' + (x >> 16) % 90);
  }
  return text;
}

TEST(Store, KeepsEverySubmissionWholeAndByteForByte) {
  TestDatabase db;
  auto store = db.Open();
  Submission s = SampleSubmission("Fake CPU", "Board", 245.5);
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  s.fields.push_back({"OSVER", every});
  s.fields.push_back({"BadApps", ""});
  for (int i = 0; i < 250; ++i) s.fields.push_back({"cpuDetails", std::to_string(i)});
  s.facts.os = "Windows \xe2\x82\xac";
  s.facts.ramMb = 4096;
  const int64_t id = store->Add(s, "2026-12-18T20:00:00Z");

  const auto back = store->Get(id, true);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->receivedAt, "2026-12-18T20:00:00Z");
  ASSERT_EQ(back->submission.fields.size(), s.fields.size());
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back->submission.fields[i].name, s.fields[i].name);
    EXPECT_EQ(back->submission.fields[i].value, s.fields[i].value);
  }
  EXPECT_EQ(back->submission.figures, s.figures);
  EXPECT_EQ(back->submission.facts.os, s.facts.os);
  EXPECT_EQ(back->submission.facts.ramMb, 4096);
  EXPECT_EQ(back->submission.facts.cpus, std::nullopt);
  EXPECT_FALSE(store->Get(id + 1, true).has_value());
  EXPECT_TRUE(store->Get(id, false)->submission.fields.empty());
}

TEST(Store, ListsInIdOrderPageByPage) {
  TestDatabase db;
  auto store = db.Open();
  std::vector<int64_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(store->Add(SampleSubmission("C", "V", i + 1), "t"));
  EXPECT_EQ(store->Count(), 5);
  const auto first = store->List(0, 2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].id, ids[0]);
  EXPECT_EQ(first[1].id, ids[1]);
  const auto rest = store->List(first[1].id, 10);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[2].id, ids[4]);
  EXPECT_EQ(rest[2].submission.figures[0], 5);
}

TEST(Store, StandingIsExactWithinAGroupAndAcrossGroups) {
  TestDatabase db;
  auto store = db.Open();
  // Ten values on CPU "A" spread over several bins and close ones sharing a
  // bin (100, 100.2, 100.4), and three on CPU "B".
  for (double v : {10.0, 20.0, 30.0, 40.0, 50.0, 100.0, 100.2, 100.4, 300.0, 1000.0}) {
    store->Add(SampleSubmission("A", "V1", v), "t");
  }
  for (double v : {1.0, 2.0, 100.2}) store->Add(SampleSubmission("B", "V2", v), "t");

  const Standing all = store->StandingOf(0, Scope::kAll, "", 100.2);
  EXPECT_EQ(all.count, 13);
  EXPECT_DOUBLE_EQ(all.median, 50.0);  // 7th of 13: 1 2 10 20 30 40 [50] 100 100.2 ...
  EXPECT_DOUBLE_EQ(all.percentile, 100.0 * (8 + 0.5 * 2) / 13);  // 8 below, 2 equal

  const Standing a = store->StandingOf(0, Scope::kSameCpu, "A", 100.2);
  EXPECT_EQ(a.count, 10);
  EXPECT_DOUBLE_EQ(a.median, (50.0 + 100.0) / 2);  // even count: mean of the middle two
  EXPECT_DOUBLE_EQ(a.percentile, 100.0 * (6 + 0.5) / 10);

  const Standing v2 = store->StandingOf(0, Scope::kSameVideo, "V2", 2.0);
  EXPECT_EQ(v2.count, 3);
  EXPECT_DOUBLE_EQ(v2.median, 2.0);
  EXPECT_DOUBLE_EQ(v2.percentile, 50.0);

  // All groups at once, as a page asks for them, agree with the single reads.
  const Standings page = store->StandingsOf(SampleSubmission("A", "V2", 100.2));
  EXPECT_EQ(page[0][0].count, all.count);
  EXPECT_DOUBLE_EQ(page[0][0].percentile, all.percentile);
  EXPECT_DOUBLE_EQ(page[0][1].median, a.median);
  EXPECT_EQ(page[0][2].count, 3);  // video board V2
  EXPECT_DOUBLE_EQ(page[0][2].percentile, 100.0 * (2 + 0.5) / 3);
  EXPECT_EQ(page[0][0].bins, all.bins);
  EXPECT_EQ(page[1][0].count, 0);  // whets not in the submission

  int64_t binned = 0;
  for (const auto& [bin, count] : all.bins) binned += count;
  EXPECT_EQ(binned, 13);
  EXPECT_EQ(store->StandingOf(1, Scope::kAll, "", 5.0).count, 0);  // whets: never measured
  EXPECT_EQ(store->StandingOf(0, Scope::kSameCpu, "C", 5.0).count, 0);
}

TEST(Store, LongNamesAreStoredAndTheirGroupsMatchExactly) {
  TestDatabase db;
  auto store = db.Open();
  // Names far over PostgreSQL's index row limit, and not compressible below
  // it; two of them differ only in their last byte.
  const std::string cpu = NoiseText(3000), otherCpu = cpu.substr(0, 2999) + "!";
  const std::string board = NoiseText(5000);
  const int64_t id = store->Add(SampleSubmission(cpu, board, 10), "t");
  store->Add(SampleSubmission(cpu, board, 20), "t");
  store->Add(SampleSubmission(otherCpu, board, 30), "t");
  // Whole with its fields; the key alone without them.
  EXPECT_EQ(store->Get(id, true)->submission.facts.cpuName, cpu);
  EXPECT_EQ(store->Get(id, false)->submission.facts.cpuName, NameKey(cpu));
  EXPECT_LE(NameKey(cpu).size(), kNameKeyMaxBytes);
  EXPECT_NE(NameKey(cpu), NameKey(otherCpu));
  EXPECT_EQ(NameKey(NameKey(cpu)), NameKey(cpu));
  EXPECT_EQ(NameKey("Fake CPU 500"), "Fake CPU 500");
  const Standing same = store->StandingOf(0, Scope::kSameCpu, cpu, 20);
  EXPECT_EQ(same.count, 2);
  EXPECT_DOUBLE_EQ(same.median, 15);
  EXPECT_EQ(store->StandingOf(0, Scope::kSameCpu, otherCpu, 30).count, 1);
  const Standings page = store->StandingsOf(SampleSubmission(otherCpu, board, 30));
  EXPECT_EQ(page[0][1].count, 1);
  EXPECT_EQ(page[0][2].count, 3);
  EXPECT_DOUBLE_EQ(page[0][2].median, 20);
}

TEST(Store, ReopeningKeepsSchemaAndResults) {
  TestDatabase db;
  int64_t id = 0;
  {
    auto store = db.Open();
    id = store->Add(SampleSubmission("A", "V", 3), "t");
  }
  auto store = db.Open();
  EXPECT_EQ(store->Count(), 1);
  EXPECT_EQ(store->Add(SampleSubmission("A", "V", 4), "t"), id + 1);
  EXPECT_EQ(store->StandingOf(0, Scope::kAll, "", 4).count, 2);
  EXPECT_EQ(store->CheckIntegrity(), "");
}

// A sample submission as a posted page has it: with its digest.
Submission Posted(const std::string& cpu, double dhrys) {
  Submission s = SampleSubmission(cpu, "V", dhrys);
  s.digest = SubmissionDigest(s.fields);
  return s;
}

TEST(Store, AnOlderSchemaIsMigratedWithItsResultsAndANewerOneRefused) {
  TestDatabase db;
  int64_t first = 0;
  {
    auto old = db.Open(1, 1);
    // 10 twice: a repeat stored before repeats were told apart.
    for (double v : {10.0, 20.0, 30.0, 10.0}) {
      const int64_t id = old->Add(SampleSubmission("A", "V", v), "t");
      if (first == 0) first = id;
    }
  }
  {
    auto store = db.Open();
    EXPECT_EQ(store->Count(), 4);
    // The stored results got their digests: posted again, the first answers.
    EXPECT_EQ(store->Add(Posted("A", 10.0), "t"), first);
    EXPECT_EQ(store->Count(), 4);
    store->Add(Posted("A", 30.0), "t");
    EXPECT_EQ(store->Count(), 4);
    const Standing a = store->StandingOf(0, Scope::kSameCpu, "A", 20);
    EXPECT_EQ(a.count, 4);
    EXPECT_DOUBLE_EQ(a.median, 15);
    store->Add(SampleSubmission("A", "V", 40), "t");
    EXPECT_EQ(store->StandingOf(0, Scope::kAll, "", 40).count, 5);
    EXPECT_EQ(store->CheckIntegrity(), "");
  }
  // A server older than the database stops instead of writing a schema it does not know.
  db.Raw()->Query("UPDATE schema_version SET version = 99", {});
  EXPECT_THROW(db.Open(), StoreError);
}

TEST(Store, TheFurtherFiguresAreReadBackFromAnOlderStoresFieldsWithTheirScores) {
  TestDatabase db;
  {
    // Version 6 kept eight figures; the application simulation lived in the fields.
    auto old = db.Open(1, 6);
    const std::pair<const char*, double> results[] = {{"100", 10}, {"200,5", 20}, {"0", 30}};
    for (const auto& [icpu, dhrys] : results) {  // "200,5": the sender's decimal comma
      Submission s = SampleSubmission(dhrys < 25 ? "A" : "B", "V", dhrys);
      for (std::size_t i = 2; i <= 6; ++i) s.figures[i] = ReferenceFigures()[i];  // every area
      s.fields.push_back({"icpu", icpu});
      old->Add(s, "t");
    }
  }
  auto store = db.Open();
  const auto second = store->Get(2, false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->submission.figures[8], 200.5);
  EXPECT_EQ(second->submission.figures[11], std::nullopt);
  EXPECT_EQ(store->Get(3, false)->submission.figures[8], std::nullopt);  // 0 measured nothing
  const Standing icpu = store->StandingOf(8, Scope::kAll, "", 150);
  EXPECT_EQ(icpu.count, 2);
  EXPECT_DOUBLE_EQ(icpu.median, 150.25);
  // Every result got its score: CPU over dhrys and icpu, here (20/400 * 2.005)^(1/2), the
  // other areas 1, weighted 0.30.
  const Standing score = store->StandingOf(kScoreMeasure, Scope::kSameCpu, "A", 1);
  EXPECT_EQ(score.count, 2);
  EXPECT_EQ(store->StandingOf(kScoreMeasure, Scope::kSameCpu, "B", 1).count, 1);
  ListRequest byScore;
  byScore.sort = kScoreMeasure;
  const auto top = store->Find(ResolveQuery(*store, byScore).query);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].result.id, 2);
  EXPECT_NEAR(top[0].sortValue, 1000 * std::pow(20.0 / 400 * 2.005, 0.5 * 0.30), 1e-9);
  const auto names = store->Names(NameKind::kCpu);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].name, "A");
  EXPECT_EQ(names[0].count, 2);
  store->Add(SampleSubmission("A", "V", 40), "t");  // CPU only: a score ranked nowhere
  EXPECT_EQ(store->Names(NameKind::kCpu)[0].count, 3);
  EXPECT_EQ(store->StandingOf(kScoreMeasure, Scope::kAll, "", 1).count, 3);
  EXPECT_EQ(store->CheckIntegrity(), "");
}

TEST(Store, TheSameSubmissionFromManyWritersAtOnceIsStoredOnce) {
  TestDatabase db;
  auto store = db.Open(8);
  std::vector<int64_t> ids(8);
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&store, &ids, t] { ids[t] = store->Add(Posted("A", 77.5), "t"); });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(store->Count(), 1);
  for (const int64_t id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_EQ(store->StandingOf(0, Scope::kAll, "", 77.5).count, 1);
  EXPECT_EQ(store->CheckIntegrity(), "");
}

// A reader pages through /api/results while writers add: every result must
// appear exactly once, in order, however ids and commits interleave.
TEST(Store, PagingUnderConcurrentWritesMissesNoResult) {
  TestDatabase db;
  auto store = db.Open(10);
  constexpr int kWriters = 8, kEach = 60;
  std::atomic<int> writing{kWriters};
  std::vector<std::thread> writers;
  for (int t = 0; t < kWriters; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) store->Add(Posted("W" + std::to_string(t), 1 + i), "t");
      --writing;
    });
  }
  std::vector<int64_t> seen;
  int64_t after = 0;
  for (bool last = false;;) {
    const bool writersDone = writing == 0;
    const auto page = store->List(after, 7);
    for (const auto& r : page) seen.push_back(r.id);
    if (!page.empty()) after = page.back().id;
    // One more full pass after the writers ended reads what they left.
    if (page.empty() && last) break;
    if (page.empty() && writersDone) last = true;
  }
  for (auto& w : writers) w.join();
  std::vector<int64_t> all;
  for (const auto& r : store->List(0, kWriters * kEach + 1)) all.push_back(r.id);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kWriters * kEach));
  EXPECT_EQ(seen, all);
}

// Whether the bytes of the SQLite file or its write-ahead log hold `text`.
bool SqliteFilesHold(const TestDatabase& db, const std::string& text) {
  for (const std::string& path : {db.Name(), db.Name() + "-wal"}) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(Store, UpgradeDropsStoredUserNamesAndSerialNumbersAndKeepsTheRest) {
  TestDatabase db;
  const std::string name = "Zorbinthia", serial = "7C3A-91F0-55DE-A1B2-0C4E-9D68";
  // More results than one batch of the rewrite, stored raw as version 2 kept them.
  constexpr int kResults = 1100;
  std::vector<Submission> old;
  for (int i = 0; i < kResults; ++i) {
    Submission s = SampleSubmission(i % 2 ? "A" : "B", "V", 10 + i);
    s.fields.insert(s.fields.begin() + 1, {"location", "C:\\Users\\" + name + std::to_string(i) +
                                                           "\\Desktop\\Korvane Results.html"});
    s.fields.push_back({"PSN", i % 3 == 0 ? serial + std::to_string(i) : ""});
    old.push_back(std::move(s));
  }
  std::vector<int64_t> ids;
  {
    auto v2 = db.Open(1, 2);
    ids = v2->AddMany(old, "t");
  }
  if (db.IsSqlite()) {
    ASSERT_TRUE(SqliteFilesHold(db, name));
    ASSERT_TRUE(SqliteFilesHold(db, serial));
  }

  auto store = db.Open();
  for (int i = 0; i < kResults; ++i) {
    SCOPED_TRACE(i);
    const auto back = store->Get(ids[static_cast<std::size_t>(i)], true);
    ASSERT_TRUE(back);
    const auto& fields = back->submission.fields;
    const auto& sent = old[static_cast<std::size_t>(i)].fields;
    ASSERT_EQ(fields.size(), sent.size());
    for (std::size_t f = 0; f < fields.size(); ++f) {
      EXPECT_EQ(fields[f].name, sent[f].name);
      if (sent[f].name == "location") {
        EXPECT_EQ(fields[f].value, "C:\\Users\\[user]\\Desktop\\Korvane Results.html");
      } else if (sent[f].name == "PSN") {
        EXPECT_EQ(fields[f].value, "");
      } else {
        EXPECT_EQ(fields[f].value, sent[f].value);
      }
    }
    EXPECT_EQ(back->submission.facts.psnSent, i % 3 == 0);
    EXPECT_EQ(back->submission.figures[0], 10 + i);
  }
  EXPECT_EQ(store->StandingOf(0, Scope::kSameCpu, "A", 11).count, kResults / 2);
  EXPECT_EQ(store->CheckIntegrity(), "");

  // The flag of a result stored after the upgrade.
  Submission later = SampleSubmission("A", "V", 5);
  later.facts.psnSent = true;
  EXPECT_TRUE(store->Get(store->Add(later, "t"), false)->submission.facts.psnSent);

  store.reset();
  if (db.IsSqlite()) {
    // Gone from the file itself, not only from what the store reads back.
    EXPECT_FALSE(SqliteFilesHold(db, name));
    EXPECT_FALSE(SqliteFilesHold(db, serial));
  }
}

// Submissions that arrive together are stored together on SQLite (one
// transaction while another connection holds the write lock): one that the
// database refuses (here by a trigger) fails alone, a repeat in the same
// group answers the first one's id, and none is answered before the commit
// that holds it, after which another connection reads it.
TEST(Store, ASubmissionThatCannotBeStoredFailsAloneBesideItsGroup) {
  TestDatabase db;
  auto store = db.Open(8);
  auto raw = db.Raw();
  if (db.IsSqlite()) {
    raw->Query(
        "CREATE TRIGGER refuse BEFORE INSERT ON results WHEN NEW.cpu_name = 'Bad'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END",
        {});
    raw->Begin(true);  // the write lock, so the submissions below gather
  } else {
    raw->Query(
        "CREATE FUNCTION refuse() RETURNS trigger AS $f$ BEGIN IF NEW.cpu_name = 'Bad' THEN"
        " RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql",
        {});
    raw->Query(
        "CREATE TRIGGER refuse BEFORE INSERT ON results FOR EACH ROW EXECUTE FUNCTION refuse()",
        {});
  }
  const Submission posts[] = {Posted("A", 1), Posted("Bad", 2), Posted("B", 3),
                              Posted("A", 1), Posted("Bad", 4), Posted("C", 5)};
  constexpr int kPosts = 6;
  std::vector<int64_t> ids(kPosts, 0);
  std::vector<std::string> errors(kPosts);
  std::atomic<int> started{0}, answered{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < kPosts; ++i) {
    writers.emplace_back([&, i] {
      ++started;
      try {
        ids[i] = store->Add(posts[i], "t");
      } catch (const StoreError& e) {
        errors[i] = e.what();
      }
      ++answered;
    });
  }
  if (db.IsSqlite()) {
    while (started < kPosts) std::this_thread::yield();
    EXPECT_EQ(answered, 0);  // nothing can have committed yet
    raw->Rollback();
  }
  for (auto& w : writers) w.join();
  for (int i : {1, 4}) {
    EXPECT_EQ(ids[i], 0);
    EXPECT_NE(errors[i].find("refused"), std::string::npos) << errors[i];
  }
  for (int i : {0, 2, 3, 5}) EXPECT_EQ(errors[i], "") << i;
  EXPECT_EQ(ids[3], ids[0]);
  EXPECT_EQ(store->Count(), 3);
  auto other = db.Open(1);
  for (int i : {0, 2, 5}) {
    const auto r = other->Get(ids[i], true);
    ASSERT_TRUE(r) << i;
    ASSERT_EQ(r->submission.fields.size(), posts[i].fields.size());
    EXPECT_EQ(r->submission.fields[1].value, posts[i].facts.cpuName);
  }
  EXPECT_EQ(other->StandingOf(0, Scope::kAll, "", 3).count, 3);
  EXPECT_EQ(other->CheckIntegrity(), "");
}

TEST(Store, ConcurrentWritersLoseNothing) {
  TestDatabase db;
  auto store = db.Open(8);
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&store, t] {
      for (int i = 0; i < 25; ++i) store->Add(SampleSubmission("A", "V", 10 + t), "t");
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(store->Count(), 200);
  EXPECT_EQ(store->StandingOf(0, Scope::kSameCpu, "A", 13).count, 200);
}

}  // namespace
}  // namespace korvane_server
