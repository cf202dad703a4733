# Set-up, build, play and test. `make run` and `make test` install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
PRANKBOX    = $(BUILD)/app/prankbox
SHOTS      ?= $(BUILD)/shots/tour

.PHONY: all deps build build-run build-asan run install test test-fast bench shots clean format

all: build

deps:
	@sh tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
	    -DPRANKBOX_SANITIZE=ON -DPRANKBOX_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only what playing needs: the program and its sounds, not the tests and benchmarks.
build-run: deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target prankbox

# A window when there is a display; otherwise a short headless tour with screenshots.
run: build-run
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-} $(PRANKBOX) run; \
	else \
	    echo "No display: playing a headless tour instead."; \
	    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(PRANKBOX) tour --out $(SHOTS); \
	fi

# Every unit test and scenario, then the same again under AddressSanitizer and UBSan.
test: build build-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench/benchmarks

PREFIX ?= /usr/local
install: build-run
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

shots: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(PRANKBOX) tour --out $(SHOTS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
