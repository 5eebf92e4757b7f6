# The two commands a new player or developer needs: `make play` and `make test`.
# Each first installs the Debian packages that are missing, then configures into build/.

PLAY_PACKAGES := cmake make g++ pkg-config libsdl2-dev libfreetype-dev fonts-pc xfonts-base
TEST_PACKAGES := $(PLAY_PACKAGES) googletest libgtest-dev clang-format xvfb xdotool x11-xserver-utils libxtst-dev util-linux
# `make fuzz` only: clang and its libFuzzer runtime.
FUZZ_PACKAGES := $(TEST_PACKAGES) clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test bench fuzz build build-sanitize deps-play deps-test deps-fuzz format clean

play: deps-play build
	./build/src/app/vardeks

test: deps-test build build-sanitize
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build/sanitize && ctest --output-on-failure -j $(JOBS)

bench: deps-test build
	./build/tests/sdl/vardeks-bench

# Feeds the records file loader and the hall of fame with libFuzzer for FUZZ_SECONDS, from a
# corpus seeded with a new records file, a 12-byte one and a full one.
fuzz: deps-fuzz
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVARDEKS_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target vardeks-records-fuzzer vardeks-records-seeds
	./build/fuzz/tests/records/vardeks-records-seeds build/fuzz/corpus
	./build/fuzz/tests/records/vardeks-records-fuzzer -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-sanitize:
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVARDEKS_SANITIZE=ON
	cmake --build build/sanitize -j $(JOBS)

format:
	find src tests tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build

deps-play:
	@sh tools/install-packages.sh $(PLAY_PACKAGES)

deps-test:
	@sh tools/install-packages.sh $(TEST_PACKAGES)

deps-fuzz:
	@sh tools/install-packages.sh $(FUZZ_PACKAGES)
