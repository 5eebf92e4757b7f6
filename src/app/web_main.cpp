// The game in a web page: the records file in the browser's storage; a records file the
// player uploads is refused when no copy of the game could have written it and otherwise
// merged into the stored one before the game starts again with it; a download is what the
// exit would save now. The replays of the last game and of the hall of fame's times are kept
// in the page's storage too, and a page opened to watch one plays it instead of a game.

#include <memory>
#include <optional>

#include "app/cell_words.h"
#include "app/replay_game.h"
#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_files.h"
#include "records/records_check.h"
#include "replays/replay_keeping.h"

namespace {

// The replays in the browser's storage, where the desktop has its folder.
class PageReplays final : public vardeks::ReplayShelf {
 public:
  std::string Keep(const std::string& name, const std::string& text) override {
    return vardeks::web::StoreReplay(name, text);
  }
  std::vector<std::string> Names() override { return vardeks::web::StoredReplayNames(); }
  std::optional<std::string> Read(const std::string& name, std::string& error) override {
    std::optional<std::string> text = vardeks::web::StoredReplay(name);
    if (!text) error = "it is no longer kept";
    return text;
  }
  void Remove(const std::string& name) override { vardeks::web::RemoveStoredReplay(name); }
};

}  // namespace

int main() {
  std::unique_ptr<vardeks::WebBackend> backend = vardeks::CreateWebBackend();
  backend->SetUploadMerge(
      [](std::span<const std::uint8_t> uploaded, std::span<const std::uint8_t> stored) {
        vardeks::WebBackend::UploadAnswer answer{vardeks::RecordsBytesFault(uploaded), {}};
        if (answer.fault.empty()) answer.file = vardeks::MergeUploadedFile(stored, uploaded);
        return answer;
      });
  // A replay to watch is read before the game's screen opens, as on a desktop.
  std::optional<vardeks::Replay> replay;
  if (std::optional<std::string> text = vardeks::web::ReplayToWatch()) {
    try {
      replay = vardeks::ReadReplay(*text);
    } catch (const vardeks::ReplayError& refused) {
      backend->ReportFatal("The replay cannot be watched: " + refused.Message());
      backend->Ended(2);
      return 2;
    }
  }
  vardeks::WebFileService files;
  vardeks::PlatformOptions options;
  options.files = &files;
  options.seed = backend->TestSeed();
  if (replay) options.mouseInstalled = replay->mouseInstalled;
  vardeks::Platform platform(*backend, options);
  backend->Serve(platform);
  auto game = std::make_unique<vardeks::Game>(platform);
  backend->SetCellWords([&g = *game] { return vardeks::CurrentCellWords(g); });
  if (replay) {
    // Watching writes nothing: a download of the records is the stored file as it is.
    int status = vardeks::WatchReplay(*game, *replay);
    backend->Ended(status);
    return status;
  }
  backend->SetDownloadMaker([&g = *game](std::span<const std::uint8_t> stored) {
    return vardeks::SaveOnExitBytes(stored, g, g.newRecords);
  });
  PageReplays shelf;
  vardeks::ReplayKeeping replays;
  replays.shelf = &shelf;
  replays.keep = vardeks::web::PageKeepsReplays();
  game->replays = &replays;
  int status = vardeks::RunProgram(*game);
  backend->Ended(status);
  return status;
}
