// The game in a web page: the records file in the browser's storage, and a records file the
// player uploads checked by the loader's rules before the game starts again with it.

#include <memory>

#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_files.h"
#include "records/records_check.h"

int main() {
  std::unique_ptr<vardeks::WebBackend> backend = vardeks::CreateWebBackend();
  backend->SetUploadCheck(
      [](std::span<const std::uint8_t> bytes) { return vardeks::DescribeRecordsBytes(bytes); });
  vardeks::WebFileService files;
  vardeks::PlatformOptions options;
  options.files = &files;
  options.seed = backend->TestSeed();
  vardeks::Platform platform(*backend, options);
  auto game = std::make_unique<vardeks::Game>(platform);
  int status = vardeks::RunProgram(*game);
  backend->Ended(status);
  return status;
}
