# The two commands for a fresh machine: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS       ?=
SECONDS    ?= 60
PREFIX     ?= /usr/local
DESTDIR    ?=

WEB        ?= build-web
WEB_WORK   ?= build-wasm
WEB_PORT   ?= 8080
WINDOWS    ?= build-windows
WINDOWS_TEST_OUT ?= build-windows-test
WINDOWS_TIMES    ?= build-windows-times
# Debian's Emscripten finds its JavaScript modules here.
WEB_ENV    := NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run test asan bench capture fuzz fuzz-run web install package clean
.PHONY: web-run web-test web-bench web-gpu-profile windows windows-package windows-test windows-bench

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Runs the demo from the build folder, where it writes qx_log.txt and FPS.txt with -d.
run: build
	cd $(BUILD) && ./havrenna $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHAVRENNA_SANITIZE=ON -DHAVRENNA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench

# The whole show rendered headless at 30 frames a second into build/havrenna.mp4.
capture: build
	@scripts/install-deps --video
	cd $(BUILD) && ./capture --video havrenna.mp4 $(ARGS)

# libFuzzer targets, built with clang in their own folder: only the fuzzers and their seed
# corpora, not the program or the show's data.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAVRENNA_FUZZ=ON -DHAVRENNA_TESTS=OFF -DHAVRENNA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

# Every fuzzer for SECONDS seconds, one per core, from its seeds; one line each.
fuzz-run: fuzz
	@scripts/fuzz-run build-fuzz $(SECONDS)

# The programs, desktop entry, icons and manual pages under PREFIX (inside DESTDIR, when given).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package build/havrenna_<version>_amd64.deb, checked with lintian.
package: build
	@scripts/install-deps --package
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning "$$(ls -t $(BUILD)/havrenna_*_amd64.deb | head -n 1)"

# The browser version in $(WEB): havrenna.html, .js, .wasm and havrenna.data, a static folder
# any web server can host. The native build comes first: its generators make the data.
web: build
	@scripts/install-deps --web
	@JOBS=$(JOBS) scripts/web-deps $(WEB_WORK)/deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_WORK)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DHAVRENNA_WEB_DEPS=$(abspath $(WEB_WORK))/deps/prefix \
	  -DHAVRENNA_STORE_BLOB=$(abspath $(BUILD))/store/havrenna_store/store.bin \
	  -DHAVRENNA_WEB_OUTPUT=$(abspath $(WEB)) $(CMAKE_ARGS)
	$(WEB_ENV) cmake --build $(WEB_WORK)/cmake -j $(JOBS)

# Serves the browser version (built by `make web`) on this machine and prints its address.
web-run: web
	@node Tools/web/serve.mjs $(WEB) $(WEB_PORT)

# The browser version in headless Chromium against the native program: stills of the same
# moments, the live page, damaged and missing files. Pictures that differ go to build-web-test/.
web-test: build web
	@scripts/install-deps --web-test
	cd tests/web && BUILD=$(abspath $(BUILD)) WEB_BUILD=$(abspath $(WEB)) \
	  node --test --test-reporter=spec --test-timeout=600000 serve.test.mjs show.test.mjs

# Frame time, start-up and transfer size of the browser version against the native program.
web-bench: build web
	@scripts/install-deps --web-test
	BUILD=$(abspath $(BUILD)) WEB_BUILD=$(abspath $(WEB)) node bench/web/web-bench.mjs

# Where Chromium's GPU process spends a browser frame on llvmpipe, sampled with perf.
web-gpu-profile: build web
	@scripts/install-deps --web-test
	BUILD=$(abspath $(BUILD)) WEB_BUILD=$(abspath $(WEB)) node bench/web/gpu-profile.mjs

# The Windows version in $(WINDOWS): havrenna.exe and havrenna-capture.exe, cross-compiled
# with MinGW-w64 and linked statically; the libraries they decode with come from Debian's
# sources (scripts/windows-deps, into $(WINDOWS)/deps). The native build comes first: its
# generators make the data, which the programs carry as resources.
windows: build
	@scripts/install-deps --windows
	@JOBS=$(JOBS) scripts/windows-deps $(WINDOWS)/deps
	cmake -S . -B $(WINDOWS)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/MinGW-w64.cmake) \
	  -DHAVRENNA_WINDOWS_DEPS=$(abspath $(WINDOWS))/deps/prefix \
	  -DHAVRENNA_NATIVE_BUILD=$(abspath $(BUILD)) \
	  -DHAVRENNA_WINDOWS_OUTPUT=$(abspath $(WINDOWS)) $(CMAKE_ARGS)
	cmake --build $(WINDOWS)/cmake -j $(JOBS)

# The Windows version as one download: $(WINDOWS)/havrenna-<version>-win64.zip with both
# programs, a plain-text readme and the copyright file.
windows-package: windows
	cmake --build $(WINDOWS)/cmake --target windows_package

# The Windows executables under Wine and a virtual X display against the native program: the
# command line, stills on the real Direct3D 9, the demo from its dialog to Escape with its sound
# recorded, a damaged level's box. Pictures that differ go to $(WINDOWS_TEST_OUT)/; the run's
# duration is kept in $(WINDOWS_TIMES)/ for `make windows-bench`.
windows-test: build windows
	@scripts/install-deps --windows-test
	@start=$$(date +%s); \
	cd tests/windows && BUILD=$(abspath $(BUILD)) WINDOWS_BUILD=$(abspath $(WINDOWS)) \
	  WINDOWS_TEST_OUT=$(abspath $(WINDOWS_TEST_OUT)) \
	  node --test --test-reporter=spec --test-timeout=900000 windows.test.mjs; \
	status=$$?; mkdir -p $(abspath $(WINDOWS_TIMES)); \
	if [ $$status -eq 0 ]; then echo $$(($$(date +%s) - start)) > $(abspath $(WINDOWS_TIMES))/windows-test.seconds; fi; \
	exit $$status

# Frame time of the Windows program under Wine against the native program, the executables'
# sizes, and how long `make windows-test` last took here.
windows-bench: build windows
	@scripts/install-deps --windows-test
	BUILD=$(abspath $(BUILD)) WINDOWS_BUILD=$(abspath $(WINDOWS)) node bench/windows/windows-bench.mjs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WEB) $(WEB_WORK) build-web-test $(WINDOWS) $(WINDOWS_TEST_OUT) $(WINDOWS_TIMES) build-windows-bench
