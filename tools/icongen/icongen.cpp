// vardeks-icongen DIR: writes the game's icon into DIR/NxN/apps/vardeks.png for every size of
// the hicolor theme, from the board's own drawing of a bomb cell.
// vardeks-icongen --page DIR: the web page's icons, DIR/icon-N.png at the sizes of its
// manifest.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "bomb_icon.h"

namespace {

constexpr int kPageSizes[] = {192, 512};

}  // namespace

int main(int argc, char** argv) {
  bool page = argc == 3 && std::string(argv[1]) == "--page";
  if (argc != 2 && !page) {
    std::cerr << "usage: vardeks-icongen [--page] DIR\n";
    return 2;
  }
  try {
    vardeks::Frame cell = vardeks::icon::BombCell();
    if (page) {
      std::filesystem::path folder(argv[2]);
      std::filesystem::create_directories(folder);
      for (int size : kPageSizes) {
        std::string name = "icon-" + std::to_string(size) + ".png";
        vardeks::icon::WritePng(vardeks::icon::ScaleSharp(cell, size, size), folder / name);
      }
      return 0;
    }
    for (int size : vardeks::icon::kSizes) {
      std::string name = std::to_string(size) + "x" + std::to_string(size);
      std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
      std::filesystem::create_directories(folder);
      vardeks::icon::WritePng(vardeks::icon::ScaleSharp(cell, size, size), folder / "vardeks.png");
    }
  } catch (const std::exception& error) {
    std::cerr << "vardeks-icongen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
