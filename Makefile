# The two commands a new player or developer needs: `make play` and `make test`.
# Each first installs the Debian packages that are missing, then configures into build/.

PLAY_PACKAGES := cmake make g++ pkg-config libsdl2-dev libfreetype-dev fonts-pc xfonts-base
TEST_PACKAGES := $(PLAY_PACKAGES) googletest libgtest-dev clang-format xvfb xdotool x11-xserver-utils libxtst-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test bench build build-sanitize deps-play deps-test format clean

play: deps-play build
	./build/src/app/vardeks

test: deps-test build build-sanitize
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build/sanitize && ctest --output-on-failure -j $(JOBS)

bench: deps-test build
	./build/tests/sdl/vardeks-bench

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-sanitize:
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVARDEKS_SANITIZE=ON
	cmake --build build/sanitize -j $(JOBS)

format:
	find src tests tools -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i

clean:
	rm -rf build

deps-play:
	@sh tools/install-packages.sh $(PLAY_PACKAGES)

deps-test:
	@sh tools/install-packages.sh $(TEST_PACKAGES)
