#include "platform/terminal/terminal_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clock/system_clock.h"
#include "platform/screen/render.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/libraries.h"
#include "platform/terminal/session.h"
#include "platform/terminal/terminal_type.h"
#include "platform/terminal/text_picture.h"
#include "platform/terminal/text_screen.h"

namespace vardeks {

namespace {

using terminal::CellGrid;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// How long the terminal may take to answer the questions at start. Over a slow link an
// answer that comes later is read as typed keys, which the game ignores.
constexpr Nanos kAnswerPatience = kSecond / 2;
// Without the terminal's word, a character cell is taken to be twice as tall as wide.
constexpr CellGrid kUsualCells{80, 24, 8, 16};

// What reaches a game that the terminal does not show: the requests to stop, no keys and no
// mouse.
class HiddenGame final : public EventSink {
 public:
  explicit HiddenGame(EventSink& game) : game_(game) {}
  void KeyTyped(PcKey) override {}
  void MouseMoved(int, int) override {}
  void MouseButtons(int) override {}
  void QuitRequested() override { game_.QuitRequested(); }
  void DisplayLost(std::string_view what) override { game_.DisplayLost(what); }

 private:
  EventSink& game_;
};

class Terminal final : public TerminalBackend {
 public:
  Terminal(std::unique_ptr<terminal::Session> session, terminal::Protocol protocol,
           CellGrid cellSize, std::string_view typed, terminal::ColourDepth colours,
           terminal::Charset charset);
  ~Terminal() override;

  void Serve(const Platform& platform) override { platform_ = &platform; }
  terminal::Protocol GraphicsProtocol() const override { return painter_.Kind(); }

  // Changed: docs/decisions.md#text-takes-640x400
  // As characters, the 640 x 480 mode's 30 rows would put the largest field on 25 of them;
  // the 640 x 400 mode shows every screen on 24.
  bool CanShow(const DisplayMode& mode) override {
    return painter_.Kind() != terminal::Protocol::kText || mode.number != 11;
  }
  void ModeChanged(const DisplayMode& mode) override;
  // The terminal's painters find what changed themselves, in their own cells.
  void Present(const PaletteFrame& frame, std::span<const ViewRect> changed) override;
  void Pump(EventSink& sink) override;
  void Wait(EventSink& sink, Nanos deadline) override;
  Nanos Now() override { return MonotonicNow(); }
  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }
  // Changed: docs/decisions.md#terminal-cannot-move-pointer
  // A terminal cannot move the player's pointer; the driver's position stands until the
  // player moves.
  void PointerPlaced(int, int) override {}
  bool CanPlacePointer() const override { return false; }  // a menu takes the word clicked
  // Typed characters come the same way in and out of line input.
  void LineInput(bool) override {}
  void ConsoleLine(std::string_view line) override;
  void ReportFatal(std::string_view message) override;

 private:
  void Repaint();
  // The screen as characters: the text mode always, the graphics modes in the text picture.
  bool AsCharacters() const {
    return !mode_.Graphics() || painter_.Kind() == terminal::Protocol::kText;
  }
  void PaintCharacters();
  void TakeInput(EventSink& sink);
  PointerPosition DriverAt(int column, int row) const;
  // Changed: docs/decisions.md#sixel-off-last-row
  // The cells the graphics may use: a sixel image that reaches the last row scrolls the
  // screen, so sixel keeps off it.
  CellGrid PictureGrid() const;

  std::unique_ptr<terminal::Session> session_;
  const Platform* platform_ = nullptr;
  DisplayMode mode_ = *FindDisplayMode(kTextMode);
  CellGrid grid_;
  CellGrid cellSize_ = kUsualCells;  // as the terminal told at start
  terminal::PicturePainter painter_;
  terminal::KeyReader keys_;
  terminal::ColourDepth colours_;
  terminal::Charset charset_;
  std::optional<GlyphReader> glyphs_;
  std::optional<terminal::CharPicture> charsShown_;
  terminal::CharWindow window_;
  bool tooSmallShown_ = false;
  bool clearDue_ = false;
  std::optional<Frame> lastFrame_;
  std::vector<std::string> consoleLines_;
};

terminal::Protocol Detect(terminal::Session& session, const terminal::TerminalRequest& request,
                          CellGrid& cellSize, std::string& typed) {
  terminal::TerminalEnvironment environment = terminal::ReadEnvironment();
  std::string_view questions = terminal::QueriesFor(request, environment);
  std::string answers;
  if (!questions.empty()) answers = session.Ask(questions, "c", kAnswerPatience);
  terminal::TerminalReplies replies = terminal::ParseReplies(answers, typed);
  if (replies.cellWidth > 0 && replies.cellHeight > 0) {
    cellSize.cellWidth = replies.cellWidth;
    cellSize.cellHeight = replies.cellHeight;
  }
  return terminal::ChooseProtocol(request, environment, replies);
}

Terminal::Terminal(std::unique_ptr<terminal::Session> session, terminal::Protocol protocol,
                   CellGrid cellSize, std::string_view typed, terminal::ColourDepth colours,
                   terminal::Charset charset)
    : session_(std::move(session)),
      cellSize_(cellSize),
      painter_(protocol),
      colours_(colours),
      charset_(charset) {
  keys_.Feed(typed);
  grid_ = session_->Grid(cellSize_);
}

Terminal::~Terminal() {
  session_->Restore();
  for (const std::string& line : consoleLines_)
    std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Terminal::ModeChanged(const DisplayMode& mode) {
  mode_ = mode;
  lastFrame_.reset();
  // A new screen starts from its top rows; the window moves down only when it must.
  window_ = {};
  Repaint();
}

void Terminal::Repaint() {
  charsShown_.reset();
  tooSmallShown_ = false;
  painter_.Forget();
  if (AsCharacters()) {
    // Cleared in the colours of the picture to come.
    clearDue_ = true;
    PaintCharacters();
    return;
  }
  std::string clear = "\x1b[0m\x1b[2J";
  if (painter_.Kind() == terminal::Protocol::kKitty) clear += "\x1b_Ga=d,d=A,q=2\x1b\\";
  session_->Write(clear);
  if (lastFrame_) {
    painter_.SetGrid(PictureGrid());
    session_->Write(painter_.Paint(*lastFrame_));
  }
}

void Terminal::PaintCharacters() {
  if (platform_ == nullptr) return;
  const MouseDriver& mouse = platform_->Mouse();
  std::optional<PointerPosition> pointer;
  if (mouse.Visible()) pointer = PointerPosition{mouse.X(), mouse.Y()};
  // The screen read as it is now, in its own mode.
  const Screen& screen = platform_->screen;
  const DisplayMode& mode = screen.Mode();
  if (mode.Graphics() && (!glyphs_ || glyphs_->Mode().number != mode.number)) {
    glyphs_.emplace(mode);
  }
  terminal::CharPicture picture = mode.Graphics()
                                      ? terminal::ReadGraphics(screen, *glyphs_, pointer)
                                      : terminal::FromText(terminal::CaptureText(screen, pointer));
  std::optional<terminal::CharWindow> window =
      terminal::PlaceWindow(picture, grid_.columns, grid_.rows, window_.top);
  if (!window) {
    if (!tooSmallShown_) session_->Write(terminal::PaintTooSmall(grid_.columns, grid_.rows));
    tooSmallShown_ = true;
    charsShown_.reset();
    return;
  }
  bool blackPage = !picture.plain && colours_ != terminal::ColourDepth::kNone;
  if (tooSmallShown_ || !(*window == window_) ||
      (charsShown_ && charsShown_->plain != picture.plain)) {
    // The window moved, the screen was cleared or it changed its kind: every cell is sent
    // again.
    clearDue_ = clearDue_ || charsShown_ || tooSmallShown_ || blackPage;
    tooSmallShown_ = false;
    charsShown_.reset();
    window_ = *window;
  }
  if (clearDue_) {
    session_->Write(terminal::ClearFor(picture, colours_));
    clearDue_ = false;
  }
  session_->Write(terminal::PaintPicture(charsShown_, picture, window_, colours_, charset_));
  charsShown_ = std::move(picture);
}

void Terminal::Present(const PaletteFrame& colours, std::span<const ViewRect>) {
  if (AsCharacters()) {
    PaintCharacters();
    return;
  }
  // The painters work in RGB, the colours they send.
  Frame frame = ToRgb(colours);
  painter_.SetGrid(PictureGrid());
  session_->Write(painter_.Paint(frame));
  lastFrame_ = std::move(frame);
}

PointerPosition Terminal::DriverAt(int column, int row) const {
  if (AsCharacters()) return terminal::TerminalCellToDriver(mode_, window_, column, row);
  terminal::PictureCells cells =
      terminal::LayoutPicture(PictureGrid(), {mode_.width, mode_.height});
  return terminal::CellToDriver(cells, {mode_.mouseWidth, mode_.mouseHeight}, column, row);
}

CellGrid Terminal::PictureGrid() const {
  CellGrid grid = grid_;
  if (painter_.Kind() == terminal::Protocol::kSixel && grid.rows > 1) --grid.rows;
  return grid;
}

void Terminal::TakeInput(EventSink& sink) {
  if (session_->TakeContinued()) {
    grid_ = session_->Grid(cellSize_);
    Repaint();
  }
  if (session_->TakeResize()) {
    CellGrid grid = session_->Grid(cellSize_);
    if (!(grid == grid_)) {
      grid_ = grid;
      Repaint();
    }
  }
  keys_.Feed(session_->Read());
  // Changed: docs/decisions.md#size-notice-holds-input
  // While the notice asks for a larger terminal the game is not shown, and nothing typed or
  // clicked reaches it.
  HiddenGame hidden(sink);
  EventSink& to = tooSmallShown_ ? static_cast<EventSink&>(hidden) : sink;
  keys_.Deliver(
      to, [this](int column, int row) { return DriverAt(column, row); }, Now());
  // Changed: docs/decisions.md#terminal-lost-is-lost-display
  if (session_->TakeGone()) sink.DisplayLost("the terminal");
  if (session_->TakeQuit()) sink.QuitRequested();
}

void Terminal::Pump(EventSink& sink) {
  TakeInput(sink);
}

void Terminal::Wait(EventSink& sink, Nanos deadline) {
  // A lone Esc is the Esc key once the rest of a sequence has had time to come, and input
  // held back behind a click is due after a moment.
  if (std::optional<Nanos> due = keys_.Deadline()) deadline = std::min(deadline, *due);
  session_->Sleep(deadline);
  TakeInput(sink);
}

void Terminal::ConsoleLine(std::string_view line) {
  // Changed: docs/decisions.md#console-lines-after-terminal
  // The alternate screen would take the line away with it: it is printed once the terminal
  // is given back.
  consoleLines_.emplace_back(line);
}

void Terminal::ReportFatal(std::string_view message) {
  session_->Restore();
  std::fflush(stdout);
  std::fprintf(stderr, "vardeks: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace

std::unique_ptr<TerminalBackend> CreateTerminalBackend(const terminal::TerminalRequest& request,
                                                       std::string& error) {
  // Before the terminal is taken over, so that a missing library or a terminal that cannot
  // show the game is told on a usable one.
  std::string term = Environment("TERM");
  std::optional<terminal::TerminfoFacts> facts = terminal::FindTerminfo(term);
  if (std::optional<std::string> refusal = terminal::RefusalOf(term, facts)) {
    error = *refusal;
    return nullptr;
  }
  if (!terminal::LoadLibraries(error)) return nullptr;
  std::unique_ptr<terminal::Session> session =
      terminal::Session::Open(STDIN_FILENO, STDOUT_FILENO, terminal::ShapesCursor(term));
  if (session == nullptr) {
    error = "the terminal backend needs a terminal on standard input and output";
    return nullptr;
  }
  CellGrid cellSize = kUsualCells;
  std::string typed;
  terminal::Protocol protocol = Detect(*session, request, cellSize, typed);
  const char* noColor = std::getenv("NO_COLOR");
  terminal::ColourDepth colours =
      terminal::ChooseColours(term, noColor != nullptr && *noColor != '\0', facts);
  terminal::Charset charset =
      terminal::ChooseCharset(Environment("LC_ALL"), Environment("LC_CTYPE"), Environment("LANG"));
  return std::make_unique<Terminal>(std::move(session), protocol, cellSize, typed, colours,
                                    charset);
}

}  // namespace vardeks
