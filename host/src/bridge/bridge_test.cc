/*
 * Exercises Bridge through its public entry points with a fake file system and a fake platform. In
 * BridgeTest, InlineExecutor and FakePlatform run worker tasks and main-loop posts immediately, so
 * every answer has arrived by the time invoke or handle_message returns and can be counted.
 * Parametrised suites check that bad calls are rejected before any command touches files or the
 * platform, and how envelopes are routed. The BridgeWorker tests use the real worker, RealFs and
 * QueueingPlatform, which holds answers until run_pending, to check draining on destruction and
 * the order of file commands.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "bridge/command_table.h"
#include "commands/base64.h"
#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

/// Runs background work and main-loop tasks at once and records every platform call.
class FakePlatform final : public Platform {
 public:
  int run(Bridge&) override { return 0; }
  const std::string& startup_error() const override { return error_; }
  void emit(std::string_view event, const Json&) override { emitted.emplace_back(event); }
  // Records the request and answers at once with dialog_answer; while that is unset, it behaves
  // like a cancelled dialog.
  void save_dialog(const SaveRequest& request, PathReply done) override {
    dialogs.push_back(request);
    done(dialog_answer);
  }
  void choose_folder(std::string_view, PathReply done) override { done(folder_answer); }
  bool open_external(std::string_view uri) override {
    opened.emplace_back(uri);
    return true;
  }
  // Recorded in the same list as open_external, so tests see every opened path or address in
  // order.
  Status open_file(const fs::path& file) override {
    opened.push_back(file.string());
    return open_result;
  }
  Status close_window() override {
    ++close_requests;
    return Status();
  }
  void offer_reload_or_close(PageTrouble) override { ++offers; }
  // Runs the task immediately, so a main-loop answer arrives within the call that caused it.
  void post_to_main(Task task) override {
    ++main_posts;
    task();
  }

  // Counts dialogs, opened items, close requests and offers, but not emits or main-loop posts,
  // because rejected worker commands are still answered through post_to_main.
  int calls() const { return static_cast<int>(dialogs.size() + opened.size()) + close_requests + offers; }

  std::vector<std::string> emitted, opened;
  std::vector<SaveRequest> dialogs;
  std::optional<fs::path> dialog_answer, folder_answer;
  Status open_result;
  int close_requests = 0, offers = 0, main_posts = 0;

 private:
  std::string error_;
};

class BridgeTest : public ::testing::Test {
 protected:
  // The program is placed at /opt/q/quorvex-nis2, so sibling files are looked for in /opt/q;
  // InlineExecutor runs worker tasks on the test thread at once.
  BridgeTest()
      : bridge_(
            platform_, io_, testing::env_of({{"HOME", "/home/u"}, {"USER", "jalbers"}, {"TMPDIR", "/tmp"}}),
            [] { return Result<fs::path>(fs::path("/opt/q/quorvex-nis2")); }, guard_,
            std::make_unique<InlineExecutor>()) {}

  /// Every answer given to one call.
  std::vector<Reply> call(std::string_view name, std::string_view args) {
    // Capturing answers by reference is sound only because everything runs before invoke returns.
    std::vector<Reply> answers;
    bridge_.invoke(name, args, [&](Reply r) { answers.push_back(std::move(r)); });
    return answers;
  }
  Reply call_once(std::string_view name, std::string_view args) {
    std::vector<Reply> a = call(name, args);
    EXPECT_EQ(a.size(), 1u) << name;
    // A missing answer is already reported by EXPECT_EQ; the returned rejection just lets the test
    // go on.
    return a.empty() ? Reply(Status::error("no answer")) : a.front();
  }

  FakeFs io_;
  FakePlatform platform_;
  CloseGuard guard_;
  // Declared last, so the fake file system, platform and guard it refers to are built before it
  // and destroyed after it.
  Bridge bridge_;
};

struct BadCall {
  std::string name;
  std::string args;
};

class BridgeRejects : public BridgeTest, public ::testing::WithParamInterface<BadCall> {};

// Zero file-system calls, zero platform calls and an inactive guard show the rejection came before
// any command ran.
TEST_P(BridgeRejects, BeforeAnyCommandCodeRuns) {
  std::vector<Reply> answers = call(GetParam().name, GetParam().args);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok());
  EXPECT_FALSE(answers[0].status().text().empty());
  EXPECT_EQ(io_.calls(), 0);
  EXPECT_EQ(platform_.calls(), 0);
  EXPECT_FALSE(guard_.active());
}

// Names match exactly and case-sensitively, null counts as missing, and trailing text after the
// JSON, arrays and bare strings are all rejected as argument texts.
INSTANTIATE_TEST_SUITE_P(
    UnknownMissingOrMistyped, BridgeRejects,
    ::testing::Values(BadCall{"delete_everything", "{}"}, BadCall{"Load_DB", "{}"}, BadCall{"", "{}"},
                      BadCall{"save_db", "{}"},                        // missing data
                      BadCall{"save_db", R"({"data":null})"},          // null is missing
                      BadCall{"save_db", R"({"data":{"a":1}})"},       // object instead of text
                      BadCall{"save_db", R"({"data":"x","dir":7})"},   // wrongly typed optional
                      BadCall{"db_backup", R"({"dir":"/s"})"},         // missing today
                      BadCall{"db_restore", R"({"name":"n"})"},        // missing ts
                      BadCall{"close_guard", R"({"aktiv":"true"})"},   // text instead of boolean
                      BadCall{"close_guard", R"({"aktiv":1})"},        //
                      BadCall{"save_file", R"({"name":"a.csv"})"},     // missing b64
                      BadCall{"open_sibling", R"({"name":["a"]})"},    //
                      BadCall{"load_db", "{"},                         // malformed JSON
                      BadCall{"load_db", "{\"dir\":\"x\"} trailing"},  //
                      BadCall{"load_db", "[]"},                        // not an object
                      BadCall{"load_db", "\"text\""}));

// The order of the table is checked, not only its contents.
TEST_F(BridgeTest, TableHoldsTheFourteenCommands) {
  std::vector<std::string> names;
  for (const auto& c : bridge::command_table()) names.emplace_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"load_db", "save_db", "read_lock", "write_lock", "clear_lock",
                                      "db_backup", "db_list_backups", "db_restore", "os_user", "save_file",
                                      "open_attachment_mail", "open_sibling", "close_guard", "app_beenden"}));
}

TEST_F(BridgeTest, SaveAndLoadThroughTheBridgeUseTheDefaultFolder) {
  // A folder of only spaces falls back to the default folder, as do a null dir and an empty
  // argument text below.
  EXPECT_TRUE(call_once("save_db", R"({"data":"{\"v\":1}","dir":"   "})").value().is_null());
  EXPECT_EQ(io_.get(std::string(testing::kDefaultDir) + "/QUORVEX-NIS2.json"), "{\"v\":1}");
  EXPECT_EQ(call_once("load_db", R"({"dir":null})").value(), "{\"v\":1}");
  EXPECT_EQ(call_once("load_db", "").value(), "{\"v\":1}");  // no argument text at all
  EXPECT_EQ(call_once("os_user", "{}").value(), "jalbers");
}

TEST_F(BridgeTest, CloseGuardAndAppBeenden) {
  call_once("close_guard", R"({"aktiv":true})");
  EXPECT_TRUE(guard_.active());
  EXPECT_TRUE(call_once("app_beenden", "{}").value().is_null());
  EXPECT_FALSE(guard_.active());
  EXPECT_EQ(platform_.close_requests, 1);
}

TEST_F(BridgeTest, SaveFileCancelledWritesNothing) {
  io_.put_dir("/home/u");
  // dialog_answer is unset, so the dialog is cancelled and the answer is false; the filter name
  // follows the proposed name's extension.
  EXPECT_EQ(call_once("save_file", R"({"name":"Export.json","b64":"e30="})").value(), false);
  ASSERT_EQ(platform_.dialogs.size(), 1u);
  EXPECT_EQ(platform_.dialogs[0].proposed_name, "Export.json");
  EXPECT_EQ(platform_.dialogs[0].filter_name(), "JSON");
  EXPECT_TRUE(io_.file_names_in("/home/u").empty());
}

TEST_F(BridgeTest, SaveFileWritesTwentyMegabytesIntactWithTheExpectedExtension) {
  // Random bytes, zero bytes included, must survive the base64 round trip exactly over all 20 MB.
  std::string bytes(20 * 1024 * 1024, '\0');
  std::mt19937 rng(7);
  for (auto& b : bytes) b = static_cast<char>(rng());
  io_.put_dir("/home/u");
  // The chosen path has no extension; the expected answer shows .json added from the proposed
  // name.
  platform_.dialog_answer = fs::path("/home/u/Backup");
  Json args{{"name", "Export.json"}, {"b64", base64_encode(bytes)}};
  EXPECT_EQ(call_once("save_file", args.dump()).value(), "/home/u/Backup.json");
  EXPECT_TRUE(io_.get("/home/u/Backup.json") == bytes);
}

TEST_F(BridgeTest, SaveFileWithInvalidBase64RejectsWithoutDialog) {
  // @@@@ is not valid base64, so the call must fail before any dialog is shown.
  Reply r = call_once("save_file", R"({"name":"a.csv","b64":"@@@@"})");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(platform_.dialogs.empty());
}

TEST_F(BridgeTest, MailDraftIsWrittenAndOpened) {
  io_.put_dir("/tmp");
  // The backslash path parts are dropped: the draft is evil.eml inside a folder directly under
  // /tmp.
  EXPECT_EQ(call_once("open_attachment_mail", R"({"name":"..\\..\\evil.eml","b64":"SGk="})").value(), true);
  ASSERT_EQ(platform_.opened.size(), 1u);
  const fs::path draft = platform_.opened[0];
  EXPECT_EQ(draft.filename(), "evil.eml");
  EXPECT_EQ(draft.parent_path().parent_path(), "/tmp");
  EXPECT_EQ(io_.get(draft), "Hi");
  // With the opener failing, its error text becomes the rejection unchanged.
  platform_.open_result = Status::error("no program");
  Reply failed = call_once("open_attachment_mail", R"({"name":"a.eml","b64":"SGk="})");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().text(), "no program");
}

TEST_F(BridgeTest, SiblingMissingStartsNothing) {
  // Nothing lies next to /opt/q/quorvex-nis2 at first, so the answer is false and nothing opens;
  // once the PDF exists it is opened by its full path.
  EXPECT_EQ(call_once("open_sibling", R"({"name":"NIS2-Schulung-GF.pdf"})").value(), false);
  EXPECT_TRUE(platform_.opened.empty());
  io_.put("/opt/q/NIS2-Schulung-GF.pdf", "%PDF");
  EXPECT_EQ(call_once("open_sibling", R"({"name":"NIS2-Schulung-GF.pdf"})").value(), true);
  EXPECT_EQ(platform_.opened, std::vector<std::string>{"/opt/q/NIS2-Schulung-GF.pdf"});
}

TEST_F(BridgeTest, FailuresOfCommandsAreRejectionsNotCrashes) {
  // Making directory creation fail turns load_db into a rejection with a message rather than an
  // exception escaping the call.
  io_.fail_on(FakeFs::Op::kCreateDirs);
  Reply r = call_once("load_db", "{}");
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.status().text().empty());
}

struct MessageCase {
  std::string message;
  bool ok;
};

class BridgeMessages : public BridgeTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(BridgeMessages, AreRoutedOrRejected) {
  std::vector<Reply> answers;
  // Exactly one answer is required for every envelope, whether it is routed or rejected.
  bridge_.handle_message(MessageText::copy_of(GetParam().message),
                         [&](Reply r) { answers.push_back(std::move(r)); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].ok(), GetParam().ok) << (answers[0].ok() ? "" : answers[0].status().text());
}

// args inside the envelope must be text, only some address schemes may be opened, and an envelope
// with neither a following line nor args has no arguments and is rejected.
INSTANTIATE_TEST_SUITE_P(
    Envelope, BridgeMessages,
    ::testing::Values(MessageCase{R"({"k":"invoke","cmd":"os_user","args":"{}"})", true},
                      MessageCase{R"({"k":"invoke","cmd":"os_user","args":{}})", false},  // args must be text
                      MessageCase{R"({"k":"invoke","cmd":"nope","args":"{}"})", false},
                      MessageCase{R"({"k":"openExternal","url":"https://auenfeld-ds.example"})", true},
                      MessageCase{R"({"k":"openExternal","url":"file:///etc/passwd"})", false},
                      MessageCase{R"({"k":"openExternal"})", false},
                      MessageCase{R"({"k":"chooseFolder","title":"Ordner"})", true},
                      MessageCase{R"({"k":"http","url":"https://x"})", false},  // not offered yet
                      MessageCase{"{\"k\":\"invoke\",\"cmd\":\"os_user\"}\n{}",
                                  true},                             // envelope, then arguments
                      MessageCase{"{\"k\":\"invoke\"}\n{}", false},  // no command
                      MessageCase{"{\"k\":\"invoke\",\"cmd\":\"os_user\"}", false},  // no arguments at all
                      MessageCase{"not json", false}, MessageCase{"[]", false}));

TEST_F(BridgeTest, ChooseFolderAnswersPathOrNull) {
  std::vector<Reply> answers;
  auto collect = [&](Reply r) { answers.push_back(std::move(r)); };
  // folder_answer is still unset for this first message, which therefore answers null; it is set
  // before the second.
  bridge_.handle_message(MessageText::copy_of(R"({"k":"chooseFolder","title":"t"})"), collect);
  platform_.folder_answer = fs::path("/mnt/share");
  bridge_.handle_message(MessageText::copy_of(R"({"k":"chooseFolder","title":"t"})"), collect);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].value().is_null());
  EXPECT_EQ(answers[1].value(), "/mnt/share");
}

TEST_F(BridgeTest, ArgumentsFollowingTheEnvelopeAreParsedOnce) {
  std::vector<Reply> answers;
  auto collect = [&](Reply r) { answers.push_back(std::move(r)); };
  // The page's argument text as it is, after the envelope and a line break (line breaks inside
  // the arguments are part of them).
  bridge_.handle_message(
      MessageText::copy_of("{\"k\":\"invoke\",\"cmd\":\"save_db\"}\n{\"data\":\"a\\nb\",\n \"dir\":\"/s\"}"),
      collect);
  bridge_.handle_message(MessageText::copy_of("{\"k\":\"invoke\",\"cmd\":\"load_db\"}\n{\"dir\":\"/s\"}"),
                         collect);
  // The arguments stop in the middle of the JSON, so only this call is rejected and the two before
  // it stand.
  bridge_.handle_message(MessageText::copy_of("{\"k\":\"invoke\",\"cmd\":\"load_db\"}\n{\"dir\":"), collect);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[0].ok());
  // The line break inside the data survives, since only the first break separates envelope and
  // arguments.
  EXPECT_EQ(io_.get("/s/QUORVEX-NIS2.json"), "a\nb");
  EXPECT_EQ(answers[1].value(), "a\nb");
  EXPECT_FALSE(answers[2].ok());
}

TEST_F(BridgeTest, ErrorAnswersQuoteOnlyAShortExcerptOfTheInput) {
  // A 1 MB name must appear only as a short excerpt in the error.
  const std::string huge(1 << 20, 'x');
  Reply unknown = call_once(huge, "{}");
  ASSERT_FALSE(unknown.ok());
  EXPECT_LT(unknown.status().text().size(), 120u);
  EXPECT_TRUE(unknown.status().text().starts_with("Unknown host command: xxxx"));
  // Embedded NUL and escape characters must not reach the error text.
  Reply control = call_once(std::string("evil\0\x1b[2Jname"), "{}");
  ASSERT_FALSE(control.ok());
  EXPECT_EQ(control.status().text().find('\0'), std::string::npos);
  EXPECT_EQ(control.status().text().find('\x1b'), std::string::npos);
}

TEST_F(BridgeTest, SetAsideCopiesGoThroughDbBackupWithTheirOwnKind) {
  // An unreadable database is set aside as nis2-unlesbar- followed by the given timestamp.
  io_.put("/s/QUORVEX-NIS2.json", "{kaputt");
  auto r = testing::parsed(
      call_once("db_backup", R"({"dir":"/s","today":"2026-01-15_10-00-00","kind":"unlesbar"})").value());
  EXPECT_EQ(r["file"], "nis2-unlesbar-2026-01-15_10-00-00.json");
  // A kind other than unlesbar is rejected; a null kind counts as absent and makes a normal dated
  // backup.
  EXPECT_FALSE(call_once("db_backup", R"({"dir":"/s","today":"x","kind":"taeglich"})").ok());
  EXPECT_EQ(testing::parsed(
                call_once("db_backup", R"({"dir":"/s","today":"2026-01-15","kind":null})").value())["file"],
            "nis2-backup-2026-01-15.json");
}

/// Keeps main-loop tasks until the test runs them; callable from the worker thread.
class QueueingPlatform final : public Platform {
 public:
  int run(Bridge&) override { return 0; }
  const std::string& startup_error() const override { return error_; }
  void emit(std::string_view, const Json&) override {}
  void save_dialog(const SaveRequest&, PathReply done) override { done(std::nullopt); }
  void choose_folder(std::string_view, PathReply done) override { done(std::nullopt); }
  bool open_external(std::string_view) override { return false; }
  Status open_file(const fs::path&) override { return Status(); }
  Status close_window() override { return Status(); }
  void offer_reload_or_close(PageTrouble) override {}
  // Locked because the real worker posts from its own thread while the test thread may be running
  // tasks.
  void post_to_main(Task task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Swaps the queue out under the lock and runs the tasks outside it, so a task that posts again
  // does not block on the lock.
  void run_pending() {
    std::vector<Task> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (Task& t : tasks) t();
  }

 private:
  std::string error_;
  std::mutex mutex_;
  std::vector<Task> tasks_;
};

TEST(BridgeWorker, CommandsInFlightFinishBeforeTheHandlerIsGone) {
  char tmpl[] = "/tmp/qzw-drain-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  RealFs io;
  QueueingPlatform platform;
  CloseGuard guard;
  std::vector<Reply> answers;
  {
    // Each save waits 150 ms on the worker (the test switch), so all three are still queued or
    // running when the handler is destroyed.
    Bridge bridge(platform, io, testing::env_of({{"HOME", tmpl}, {"QZW_TEST_SAVE_DELAY_MS", "150"}}),
                  process_exe_path(), guard);
    // No worker is passed, so the default SerialWorker runs the saves on its own thread; leaving
    // the block destroys the bridge, which must wait for all three.
    for (int i = 1; i <= 3; ++i)
      bridge.invoke("save_db",
                    Json{{"data", "{\"v\":" + std::to_string(i) + "}"}, {"dir", dir.string()}}.dump(),
                    [&](Reply r) { answers.push_back(std::move(r)); });
  }
  // Drained in order: the last write is the one on disk, and every answer is waiting for the main loop.
  std::ifstream in(dir / "QUORVEX-NIS2.json");
  // The file holds the third document, so the saves ran in order and all finished before the
  // bridge was gone.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"v\":3}");
  // The answers were only queued; they reach the callback here, on the test thread.
  platform.run_pending();
  ASSERT_EQ(answers.size(), 3u);
  for (const Reply& r : answers) EXPECT_TRUE(r.ok());
  fs::remove_all(dir);
}

TEST(BridgeWorker, FileCommandsKeepTheOrderTheyWereSentIn) {
  char tmpl[] = "/tmp/qzw-order-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  RealFs io;
  QueueingPlatform platform;
  CloseGuard guard;
  std::vector<std::string> loaded;
  {
    Bridge bridge(platform, io, testing::env_of({{"HOME", tmpl}}), process_exe_path(), guard);
    for (int i = 0; i < 20; ++i) {
      // Documents of 0, 100000 and 200000 characters in turn, each ending in its index, so a load
      // that overtook its save would end in the wrong number.
      bridge.invoke("save_db", Json{{"data", std::string(100000 * (i % 3), 'x') + std::to_string(i)}}.dump(),
                    [](Reply) {});
      // No folder is given, so each load reads the same file the save just before it wrote.
      bridge.invoke("load_db", "{}", [&](Reply r) { loaded.push_back(r.value().get<std::string>()); });
    }
  }
  platform.run_pending();
  ASSERT_EQ(loaded.size(), 20u);
  // Each load must see exactly the save sent just before it.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(loaded[i].ends_with(std::to_string(i))) << i;
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace host
