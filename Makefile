# The two commands a new player or developer needs: `make play` and `make test`.
# Each first installs the Debian packages that are missing, then configures into build/.

PLAY_PACKAGES := cmake make g++ pkg-config libsdl2-dev libfreetype-dev fonts-pc xfonts-base libchafa-dev libtermkey-dev zlib1g-dev
TEST_PACKAGES := $(PLAY_PACKAGES) googletest libgtest-dev clang-format cmake-format xvfb xdotool x11-xserver-utils libxtst-dev util-linux tmux xterm
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CMake's build runs make inside make inside make; each level would announce every folder it
# enters and leaves. Errors and each suite's summary are left as they are.
MAKEFLAGS += --no-print-directory

# Packaging: the icon is written with libpng; the tests build with Clang too and check the
# installed tree with the desktop's own validators and man; `make deb` needs CPack's helpers
# and lintian.
PLAY_PACKAGES += libpng-dev
TEST_PACKAGES += libpng-dev clang desktop-file-utils appstream man-db
# A Wayland compositor for the game in a Wayland session without X, and the software GL that
# SDL's accelerated framebuffer draws with there on a machine without a GPU.
TEST_PACKAGES += weston libgl1-mesa-dri
DEB_PACKAGES := $(PLAY_PACKAGES) dpkg-dev file lintian
# `make fuzz` only: clang and its libFuzzer runtime.
FUZZ_PACKAGES := $(TEST_PACKAGES) clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
# `make web`: Debian's emscripten, which needs node-acorn; the browser tests drive Debian's
# chromium headless through chromium-driver and python3-selenium.
WEB_PACKAGES := $(PLAY_PACKAGES) emscripten node-acorn
TEST_PACKAGES += emscripten node-acorn chromium chromium-driver python3-selenium
# The page's script is checked by Debian's eslint.
TEST_PACKAGES += eslint
# emscripten runs on the node first on PATH, which finds Debian's node modules (acorn) only
# through NODE_PATH when it is not Debian's own.
WEB_ENV := NODE_PATH=/usr/share/nodejs

# Warnings are errors in every build configured here; a plain `cmake` configure keeps them
# warnings.
CONFIGURE := cmake -S . -DVARDEKS_WERROR=ON

.PHONY: play test bench web fuzz build build-sanitize build-clang build-web deb deps-play deps-test deps-deb deps-fuzz deps-web format clean

play: deps-play build
	./build/src/app/vardeks

test: deps-test build build-sanitize build-clang build-web
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build/sanitize && ctest --output-on-failure -j $(JOBS)
	cd build/clang && ctest --output-on-failure -j $(JOBS)

# The window bench last: it ends with status 1 when an aim is missed. BENCH_ARGS="--shots DIR"
# keeps a picture of every screen the game was measured at.
bench: deps-test build build-web
	/usr/bin/python3 -B tests/web/web_bench.py build/web
	./build/tests/board/vardeks-board-bench
	./build/tests/terminal/vardeks-term-bench
	-./build/tests/replays/vardeks-replay-bench
	./build/tests/sdl/vardeks-bench $(BENCH_ARGS)

# Feeds the records file loader and the hall of fame with libFuzzer for FUZZ_SECONDS, from a
# corpus seeded with a new records file, a 12-byte one and a full one; then the terminal's
# input (answers, window sizes, keys and mouse reports) as long, from answers, keys and clicks;
# then the replay reader as long, from the recorded games of the tests.
fuzz: deps-fuzz
	$(CONFIGURE) -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVARDEKS_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target vardeks-records-fuzzer vardeks-records-seeds \
	  vardeks-terminal-fuzzer vardeks-terminal-seeds vardeks-replay-fuzzer
	./build/fuzz/tests/records/vardeks-records-seeds build/fuzz/corpus
	./build/fuzz/tests/records/vardeks-records-fuzzer -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus
	./build/fuzz/tests/terminal/vardeks-terminal-seeds build/fuzz/terminal-corpus
	./build/fuzz/tests/terminal/vardeks-terminal-fuzzer -max_total_time=$(FUZZ_SECONDS) \
	  build/fuzz/terminal-corpus
	mkdir -p build/fuzz/replay-corpus && cp tests/replays/fixtures/*.replay build/fuzz/replay-corpus
	./build/fuzz/tests/replays/vardeks-replay-fuzzer -max_total_time=$(FUZZ_SECONDS) \
	  build/fuzz/replay-corpus

build:
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEKS_WEB_PAGE=$(CURDIR)/build/web
	cmake --build build -j $(JOBS)

# The game in a web page: build/web/index.html, vardeks.js and vardeks.wasm, static files for
# any web server, with the service worker that keeps them, the manifest, the icons and a gzip
# copy of each file. The glyph table and the icons are made by the desktop build's tools.
web: deps-web build-web

build-web:
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEKS_WEB_PAGE=$(CURDIR)/build/web
	cmake --build build -j $(JOBS) --target vardeks_font_data vardeks_web_icons
	$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DVARDEKS_WERROR=ON \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DVARDEKS_FONT_SOURCE=$(CURDIR)/build/generated/font_data.cpp \
	  -DVARDEKS_WEB_OUTPUT=$(CURDIR)/build/web
	$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)

build-sanitize:
	$(CONFIGURE) -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVARDEKS_SANITIZE=ON
	cmake --build build/sanitize -j $(JOBS)

# The release build a packager makes, with the other compiler, so that both stay clean.
build-clang:
	$(CONFIGURE) -B build/clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
	cmake --build build/clang -j $(JOBS)

# The Debian package, build/deb/vardeks_VERSION_ARCH.deb, checked against the installed tree
# and by lintian. Debian keeps games in /usr/games; the package needs no test program.
deb: deps-deb
	$(CONFIGURE) -B build/deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build build/deb -j $(JOBS)
	cd build/deb && cpack
	sh tools/check-deb.sh build/deb

format:
	find src tests tools -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i
	find CMakeLists.txt cmake src tests tools packaging -name CMakeLists.txt -o -name '*.cmake' | \
	  xargs cmake-format -c .cmake-format.py -i

clean:
	rm -rf build

deps-play:
	@sh tools/install-packages.sh $(PLAY_PACKAGES)

deps-test:
	@sh tools/install-packages.sh $(TEST_PACKAGES)

deps-deb:
	@sh tools/install-packages.sh $(DEB_PACKAGES)

deps-web:
	@sh tools/install-packages.sh $(WEB_PACKAGES)

deps-fuzz:
	@sh tools/install-packages.sh $(FUZZ_PACKAGES)
