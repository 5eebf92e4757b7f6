#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/system_clock.h"
#include "platform/input/desktop_pointer.h"
#include "platform/screen/render.h"
#include "platform/screen/viewport.h"
#include "platform/web/page.h"
#include "platform/web/screen_text.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_layout.h"

namespace vardeks {

namespace {

class PageBackend final : public WebBackend {
 public:
  PageBackend() { vardeks_page_start(); }

  bool CanShow(const DisplayMode&) override { return true; }
  void ModeChanged(const DisplayMode& mode) override;
  void Present(const PaletteFrame& frame, std::span<const ViewRect> changed) override;
  void Pump(EventSink& sink) override;
  void Wait(EventSink& sink, Nanos deadline) override;
  Nanos Now() override { return static_cast<Nanos>(emscripten_get_now() * 1e6); }
  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }
  // A page cannot move the desktop's pointer: the driver's position stands until the player
  // moves the mouse, as on a desktop that does not let programs move it.
  void PointerPlaced(int, int) override {}
  bool CanPlacePointer() const override { return false; }  // a menu takes the word clicked
  void LineInput(bool active) override;
  void ConsoleLine(std::string_view line) override { Message(line, false); }
  void ReportFatal(std::string_view message) override { Message(message, true); }

  void Serve(const Platform& platform) override { platform_ = &platform; }
  void SetCellWords(CellWords words) override { cellWords_ = std::move(words); }
  void SetUploadMerge(UploadMerge merge) override { uploadMerge_ = std::move(merge); }
  void SetDownloadMaker(DownloadMaker maker) override { downloadMaker_ = std::move(maker); }
  void Ended(int status) override { vardeks_page_ended(status); }
  std::optional<double> TestSeed() override {
    double seed = 0;
    if (vardeks_page_seed(&seed) == 0) return std::nullopt;
    return seed;
  }

 private:
  static void Message(std::string_view text, bool fatal) {
    std::string line(text);
    vardeks_page_message(line.c_str(), fatal ? 1 : 0);
  }
  // Takes the page's events; true when one was for the game.
  bool Take(EventSink& sink);
  void Layout();
  PointerMapping Mapping() const;
  void Upload();
  void Download();
  void SayScreen();

  DisplayMode mode_ = *FindDisplayMode(kTextMode);
  std::vector<std::uint32_t> rgba_;
  int rgbaWidth_ = 0;
  int rgbaHeight_ = 0;
  std::array<std::uint32_t, 16> colours_ = [] {
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
      std::uint32_t rgb = PaletteColour(i);
      // RGBA in memory order: red first, alpha last.
      colours[static_cast<std::size_t>(i)] =
          0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    return colours;
  }();
  Size area_;        // the game's area of the page, CSS pixels
  Size areaPixels_;  // the same in device pixels
  double pixelRatio_ = 1;
  bool lineInput_ = false;
  int buttons_ = 0;
  DesktopPointer pointer_;
  const Platform* platform_ = nullptr;
  std::optional<GlyphReader> glyphs_;
  std::vector<web::ScreenRow> rows_;
  CellWords cellWords_;
  std::string cell_;
  bool textStale_ = true;
  // What the player did or a new mode changed is said; a change that came by itself (a clock
  // tick) is only in the page's text.
  bool announce_ = true;
  UploadMerge uploadMerge_;
  DownloadMaker downloadMaker_;
};

void PageBackend::ModeChanged(const DisplayMode& mode) {
  mode_ = mode;
  textStale_ = true;
  announce_ = true;
  vardeks_page_mode(mode.width, mode.height);
  Layout();
}

// Every mode fills the same rectangle.
void PageBackend::Layout() {
  if (areaPixels_.width <= 0 || areaPixels_.height <= 0) return;
  ViewRect rect = PictureRect(areaPixels_, web::PictureSize(areaPixels_));
  vardeks_page_layout(rect.x, rect.y, rect.width, rect.height);
}

PointerMapping PageBackend::Mapping() const {
  return {area_, areaPixels_, web::PictureSize(areaPixels_), {mode_.mouseWidth, mode_.mouseHeight}};
}

void PageBackend::Present(const PaletteFrame& frame, std::span<const ViewRect> changed) {
  textStale_ = true;
  if (frame.width != rgbaWidth_ || frame.height != rgbaHeight_) {
    rgbaWidth_ = frame.width;
    rgbaHeight_ = frame.height;
    rgba_.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
  }
  for (const ViewRect& rect : changed) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
      for (int x = rect.x; x < rect.x + rect.width; ++x)
        rgba_[row + static_cast<std::size_t>(x)] = colours_[frame.At(x, y)];
    }
    vardeks_page_put(reinterpret_cast<const std::uint8_t*>(rgba_.data()), frame.width, frame.height,
                     rect.x, rect.y, rect.width, rect.height);
  }
}

void PageBackend::LineInput(bool active) {
  lineInput_ = active;
  vardeks_page_line_input(active ? 1 : 0);
}

bool PageBackend::Take(EventSink& sink) {
  bool forGame = false;
  std::array<int, 6> fields{};
  std::array<char, 32> code{};
  std::array<char, 32> key{};
  for (;;) {
    int type = vardeks_page_next_event(fields.data(), code.data(), static_cast<int>(code.size()),
                                       key.data(), static_cast<int>(key.size()));
    switch (type) {
      case web::kPageNone:
        return forGame;
      case web::kPageKey: {
        web::WebKeyEvent event{code.data(),    key.data(),     static_cast<char32_t>(fields[0]),
                               fields[1] != 0, fields[2] != 0, fields[3] != 0,
                               fields[4] != 0};
        if (auto pcKey = web::TranslateWebKey(event, lineInput_)) {
          sink.KeyTyped(*pcKey);
          forGame = true;
          announce_ = true;
        }
        break;
      }
      case web::kPagePointer:
      case web::kPageButtons: {
        bool pointer = type == web::kPagePointer;
        int x = pointer ? fields[0] : fields[1];
        int y = pointer ? fields[1] : fields[2];
        PointerReport report =
            pointer && fields[2] != 0 ? PointerReport::kEntered : PointerReport::kAt;
        // Changed: docs/decisions.md#web-button-acts-where-pressed
        // A press or release acts where it happened, also when the pointer only just came
        // into the page there: a page cannot move the desktop's pointer to the driver's.
        bool pressed = !pointer && (fields[0] & 3) != buttons_;
        if (pointer_.Report(report, {x, y}) || pressed) {
          PointerPosition at = Mapping().ToDriver(x, y);
          sink.MouseMoved(at.x, at.y);
          forGame = true;
        }
        if (pressed) {
          buttons_ = fields[0] & 3;
          sink.MouseButtons(buttons_);
          forGame = true;
          announce_ = true;
        }
        break;
      }
      case web::kPageBlur:
        // A button let go outside the page never comes back as a release.
        if (buttons_ != 0) {
          buttons_ = 0;
          sink.MouseButtons(0);
          forGame = true;
        }
        break;
      case web::kPageQuit:
        sink.QuitRequested();
        forGame = true;
        break;
      case web::kPageResize:
        area_ = {fields[0], fields[1]};
        pixelRatio_ = fields[2] / 1000.0;
        areaPixels_ = {static_cast<int>(std::lround(area_.width * pixelRatio_)),
                       static_cast<int>(std::lround(area_.height * pixelRatio_))};
        Layout();
        break;
      case web::kPageUpload:
        Upload();
        break;
      case web::kPageDownload:
        Download();
        break;
      default:
        break;
    }
  }
}

WebBackend::Bytes BytesOfPage(int which) {
  WebBackend::Bytes bytes(static_cast<std::size_t>(std::max(0, vardeks_page_bytes_size(which))));
  vardeks_page_bytes_copy(which, bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

void PageBackend::Upload() {
  Bytes uploaded = BytesOfPage(web::kUploadedBytes);
  Bytes stored = BytesOfPage(web::kStoredBytes);
  UploadAnswer answer = uploadMerge_ ? uploadMerge_(uploaded, stored)
                                     : UploadAnswer{"The page takes no records file.", {}};
  vardeks_page_upload_answer(answer.fault.c_str(), answer.file.data(),
                             static_cast<int>(answer.file.size()));
}

void PageBackend::Download() {
  Bytes stored = BytesOfPage(web::kDownloadedBytes);
  Bytes file = downloadMaker_ ? downloadMaker_(stored) : stored;
  vardeks_page_download_answer(file.data(), static_cast<int>(file.size()));
}

// Changed: docs/decisions.md#web-screen-text
// Read once the game waits, not at every present of a busy stretch.
void PageBackend::SayScreen() {
  if (!textStale_ || platform_ == nullptr) return;
  textStale_ = false;
  const Screen& screen = platform_->screen;
  const DisplayMode& mode = screen.Mode();
  if (mode.Graphics() && (!glyphs_ || glyphs_->Mode().number != mode.number)) glyphs_.emplace(mode);
  std::vector<web::ScreenRow> rows =
      web::ReadScreenRows(screen, mode.Graphics() ? &*glyphs_ : nullptr);
  std::string cell = cellWords_ ? cellWords_() : std::string();
  if (rows == rows_ && cell == cell_) return;
  std::string news = announce_ ? web::ScreenNews(rows_, rows) : std::string();
  // The cell is said when it changed with the rest: a move, an action on it.
  if (announce_ && cell != cell_ && !cell.empty()) news += (news.empty() ? "" : "\n") + cell;
  announce_ = false;
  std::string text;
  std::string bright;
  for (const web::ScreenRow& row : rows) {
    if (!text.empty() || !bright.empty()) text += '\n';
    text += row.text;
    bright += row.bright ? '1' : '0';
  }
  vardeks_page_screen_text(text.c_str(), bright.c_str(), news.c_str(), cell.c_str());
  rows_ = std::move(rows);
  cell_ = std::move(cell);
}

void PageBackend::Pump(EventSink& sink) {
  Take(sink);
}

void PageBackend::Wait(EventSink& sink, Nanos deadline) {
  if (Take(sink)) return;
  Nanos left = deadline - Now();
  if (left <= 0) return;
  SayScreen();
  // Rounded up, so that the wait never ends just before the deadline and has to be begun
  // again.
  Nanos millis = std::min<Nanos>((left + 999'999) / 1'000'000, INT_MAX);
  vardeks_page_wait(static_cast<int>(millis));
  Take(sink);
}

}  // namespace

// The constructor already sets up the canvas and the listeners, so creating the backend changes
// the page at once.
std::unique_ptr<WebBackend> CreateWebBackend() {
  return std::make_unique<PageBackend>();
}

}  // namespace vardeks
