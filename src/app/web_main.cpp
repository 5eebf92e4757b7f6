// The game in a web page: the records file in the browser's storage; a records file the
// player uploads is refused when no copy of the game could have written it and otherwise
// merged into the stored one before the game starts again with it; a download is what the
// exit would save now.

#include <memory>

#include "app/cell_words.h"
#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_files.h"
#include "records/records_check.h"

int main() {
  std::unique_ptr<vardeks::WebBackend> backend = vardeks::CreateWebBackend();
  backend->SetUploadMerge(
      [](std::span<const std::uint8_t> uploaded, std::span<const std::uint8_t> stored) {
        vardeks::WebBackend::UploadAnswer answer{vardeks::RecordsBytesFault(uploaded), {}};
        if (answer.fault.empty()) answer.file = vardeks::MergeUploadedFile(stored, uploaded);
        return answer;
      });
  vardeks::WebFileService files;
  vardeks::PlatformOptions options;
  options.files = &files;
  options.seed = backend->TestSeed();
  vardeks::Platform platform(*backend, options);
  backend->Serve(platform);
  auto game = std::make_unique<vardeks::Game>(platform);
  backend->SetCellWords([&g = *game] { return vardeks::CurrentCellWords(g); });
  backend->SetDownloadMaker([&g = *game](std::span<const std::uint8_t> stored) {
    return vardeks::SaveOnExitBytes(stored, g, g.newRecords);
  });
  int status = vardeks::RunProgram(*game);
  backend->Ended(status);
  return status;
}
