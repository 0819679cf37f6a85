# Convenience wrapper around CMake/CTest.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build program run install test test-plain test-asan bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its data, not the tests and benchmarks.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target veltrane_program

run: program
	$(BUILD)/veltrane $(ARGS)

# bin/veltrane, share/veltrane (the program directory), the desktop entry
# and its icon under $(PREFIX); DESTDIR=... stages them elsewhere.
install: program
	cmake --build $(BUILD) -j $(JOBS) --target desktop_icon
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite: a normal build and a sanitizer build.
test: test-plain test-asan

bench: build
	$(BUILD)/veltrane_bench
	$(BUILD)/as11/as11_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
