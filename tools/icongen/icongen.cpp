// vardeks-icongen DIR: writes the game's icon into DIR/NxN/apps/vardeks.png for every size of
// the hicolor theme, from the board's own drawing of a bomb cell.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "bomb_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vardeks-icongen DIR\n";
    return 2;
  }
  try {
    vardeks::Frame cell = vardeks::icon::BombCell();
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
