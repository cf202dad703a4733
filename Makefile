# Set-up, build, play and test. `make run` and `make test` install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
# Warnings are errors in every build made here (`make run WERROR=OFF` for a compiler that warns).
WERROR     ?= ON
JOBS       ?= $(shell nproc)
PRANKBOX    = $(BUILD)/app/prankbox
SHOTS      ?= $(BUILD)/shots/tour
FUZZ_BUILD ?= build-fuzz
HEADLESS    = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

.PHONY: all deps build build-run build-asan build-clang build-fuzz run install test test-fast bench shots clean \
        format format-check hooks monkey fuzz killdrill web web-deps test-web serve-web \
        bench-build bench-frames bench-startup bench-memory

# `make monkey 100000` (or N=100000), `make fuzz 60` (or FUZZ_SECONDS=60), `make killdrill 500`
# (or KILLS=500): a bare number after the target is its size.
DRILL_NUMBER := $(filter-out monkey fuzz killdrill,$(MAKECMDGOALS))
ifneq ($(filter monkey fuzz killdrill,$(MAKECMDGOALS)),)
ifneq ($(DRILL_NUMBER),)
$(DRILL_NUMBER):
	@:
endif
endif
N            ?= $(or $(DRILL_NUMBER),100000)
SEED         ?= 1
FUZZ_SECONDS ?= $(or $(DRILL_NUMBER),60)
KILLS        ?= $(or $(DRILL_NUMBER),500)
FUZZERS       = layout prefs scenario

all: build

deps:
	@sh tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DPRANKBOX_TESTS=ON -DPRANKBOX_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
	    -DPRANKBOX_SANITIZE=ON -DPRANKBOX_BENCH=OFF -DPRANKBOX_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Everything built with clang as well, for the warnings gcc does not give; nothing of it runs.
build-clang: deps
	@cmake -S . -B $(CLANG_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_CXX_COMPILER=clang++ -DPRANKBOX_WERROR=$(WERROR) >/dev/null
	@cmake --build $(CLANG_BUILD) -j $(JOBS)

# Only what playing needs: the program and its sounds, configured without the tests and
# benchmarks (and what they need). The build folder is the one `make build` uses, which turns
# them back on.
build-run: deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DPRANKBOX_TESTS=OFF -DPRANKBOX_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target prankbox

# A window when there is a display; otherwise a short headless tour with screenshots.
run: build-run
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-} $(PRANKBOX) run; \
	else \
	    echo "No display: playing a headless tour instead."; \
	    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(PRANKBOX) tour --out $(SHOTS); \
	fi

# The layout of every source first, then every unit test and scenario, the same again under
# AddressSanitizer and UBSan, and a clang build for its warnings. A short run of each fuzz target
# follows when clang's libFuzzer is there.
test: deps
	@$(MAKE) --no-print-directory format-check
	@$(MAKE) --no-print-directory build build-asan build-clang
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)
	@if sh tools/fuzz/have-libfuzzer; then $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=8; \
	else echo "test: no clang with libFuzzer here, the fuzz targets are skipped (make fuzz installs it)"; fi
	@if sh tools/web/have-toolchain; then $(MAKE) --no-print-directory test-web; \
	else echo "test: no web toolchain here, the web test is skipped (tools/install-deps web installs it)"; fi

test-fast: deps
	@$(MAKE) --no-print-directory format-check
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The monkey under ASan and UBSan: N seeded random events over every panel, with its figures.
monkey: build-asan
	@$(HEADLESS) ASAN_OPTIONS=detect_leaks=1 $(ASAN_BUILD)/tools/monkey/monkey $(N) --seed $(SEED) \
	    --report-every $$(( $(N) / 10 > 0 ? $(N) / 10 : 1 ))

# The preference store killed with SIGKILL while it writes, KILLS times.
killdrill: build
	@bash tools/killdrill/killdrill.sh $(BUILD)/tools/killdrill/prefs_writer $(KILLS)

# libFuzzer (clang) with ASan and UBSan: the layout loader, the preference reader and the
# scenario syntax, each for FUZZ_SECONDS, from a corpus seeded with the project's own files.
build-fuzz:
	@sh tools/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DPRANKBOX_FUZZ=ON -DPRANKBOX_SANITIZE=ON -DPRANKBOX_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS)) -- --no-print-directory

fuzz: build-fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus/layout $(FUZZ_BUILD)/corpus/prefs $(FUZZ_BUILD)/corpus/scenario
	@set -e; for t in $(FUZZERS); do \
	    case $$t in \
	        layout) seeds="$$(find layout/stages layout/panels -type d | tr '\n' ' ')";; \
	        prefs) seeds="tools/fuzz/seeds/prefs";; \
	        scenario) seeds="$$(find tests/scenarios -mindepth 1 -type d | tr '\n' ' ')";; \
	    esac; \
	    $(HEADLESS) ASAN_OPTIONS=detect_leaks=1 $(FUZZ_BUILD)/tools/fuzz/fuzz_$$t \
	        -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
	        -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- \
	        $(FUZZ_BUILD)/corpus/$$t $$seeds > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1 \
	        || { tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz: fuzz_$$t found a problem"; exit 1; }; \
	    echo "fuzz: fuzz_$$t ran $(FUZZ_SECONDS) s, $$(grep -o 'stat::number_of_executed_units: *[0-9]*' \
	        $(FUZZ_BUILD)/fuzz_$$t.log | grep -o '[0-9]*$$') inputs, no crash"; \
	done

bench: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench/benchmarks

# Frame times and start-up of an optimised build of its own.
BENCH_BUILD ?= build-release
BENCH_SIZES ?= 540x960 1080x1920
bench-build: deps
	@cmake -S . -B $(BENCH_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target prankbox bare_window -- --no-print-directory >/dev/null

# The frame-time tour (bench/tour.scn) at each size: per game p50, p99, the worst frame and the
# frames over 16.7 ms of the frame thread's update and draw. The raw times stay in the build.
bench-frames: bench-build
	@set -e; for size in $(BENCH_SIZES); do \
	    $(HEADLESS) $(BENCH_BUILD)/app/prankbox scenario --size $$size \
	        --frame-times $(BENCH_BUILD)/frame-times-$$size.txt bench/tour.scn >/dev/null \
	        || { echo "bench-frames: the tour failed at $$size"; exit 1; }; \
	    python3 bench/frame-summary.py $(BENCH_BUILD)/frame-times-$$size.txt $$size; echo; \
	done

# Peak memory (the largest resident set) of the tour at 1080 x 2400, and of every panel opened
# twice at 1080 x 1920 with every frame drawn as the window draws.
bench-memory: bench-build
	@sh tools/install-deps bench
	@$(HEADLESS) /usr/bin/time -f 'tour at 1080x2400: peak %M KB' $(BENCH_BUILD)/app/prankbox tour \
	    --size 1080x2400 --out $(BENCH_BUILD)/memory-tour >/dev/null
	@$(HEADLESS) /usr/bin/time -f 'every panel twice at 1080x1920: peak %M KB' \
	    $(BENCH_BUILD)/app/prankbox scenario --size 1080x1920 \
	    --frame-times $(BENCH_BUILD)/frame-times-panels.txt bench/panels-twice.scn >/dev/null

# Start to the first frame presented and out again, against SDL2 alone doing the same.
bench-startup: bench-build
	@sh tools/install-deps bench
	@$(HEADLESS) hyperfine -N --warmup 5 --runs $${RUNS:-40} \
	    '$(BENCH_BUILD)/bench/bare_window' \
	    '$(BENCH_BUILD)/app/prankbox run --frames 1 --prefs $(BENCH_BUILD)/bench-prefs.json'

PREFIX ?= /usr/local
install: build-run
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The headless tour, and the store and review pictures of tests/shots/*.scn in $(BUILD)/shots/.
shots: build
	@$(HEADLESS) $(PRANKBOX) tour --out $(SHOTS)
	@$(HEADLESS) $(PRANKBOX) scenario --shots-dir $(BUILD)/shots tests/shots/*.scn

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The first step of the tests: every source as .clang-format lays it out (make format fixes what
# it lists). Skipped, with a word, where clang-format is not installed.
format-check:
	@if command -v clang-format >/dev/null; then \
	    clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h') \
	    || { echo "format-check: run make format"; exit 1; }; \
	else echo "format-check: no clang-format here, skipped"; fi

# The git pre-commit hook: the same format check on the files a commit stages.
hooks:
	@hooks="$$(git rev-parse --git-path hooks)" && mkdir -p "$$hooks" && \
	    ln -sf "$$(pwd)/tools/pre-commit" "$$hooks/pre-commit" && \
	    echo "hooks: $$hooks/pre-commit runs tools/pre-commit"

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)

# The web page: the site to serve in build-web/site (the page, the program's versioned files, the
# service worker, manifests, icons, and brotli and gzip copies). The libraries it links are built
# once from Debian's sources into $(WEB_DEPS) (about 8 minutes the first time).
WEB_BUILD ?= build-web
WEB_DEPS  ?= build-web-deps
WEB_ENV    = NODE_PATH=/usr/share/nodejs
PORT      ?= 8000

web-deps:
	@sh tools/install-deps web
	@JOBS=$(JOBS) sh tools/web/build-deps.sh $(WEB_DEPS)

web: deps web-deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sounds
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
	    -DPRANKBOX_WEB_DEPS=$(abspath $(WEB_DEPS))/prefix \
	    -DPRANKBOX_WEB_SOUNDS=$(abspath $(BUILD))/generated >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target web_site
	@sh tools/web/page-size.sh $(WEB_BUILD)/site

# The site on this machine only (127.0.0.1), compressed, with its cache headers: make serve-web PORT=8080.
serve-web:
	@test -f $(WEB_BUILD)/site/index.html || $(MAKE) --no-print-directory web
	@python3 tools/web/serve.py $(WEB_BUILD)/site --port $(PORT)

# The site in headless Chromium, served by tools/web/serve.py; screenshots in $(WEB_BUILD)/shots.
test-web: web
	@cd tests/web && if [ ! -d node_modules/playwright-core ]; then \
	    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; fi
	@node tests/web/web-test.mjs $(WEB_BUILD)/site $(WEB_BUILD)/shots
