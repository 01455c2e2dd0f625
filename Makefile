# Front door of the project. `make run` installs what is missing, builds and starts the
# application; `make test` builds and runs every test.
SHELL := /bin/bash
HOST_BUILD := build/host
HOST_BIN := $(HOST_BUILD)/quorvex-nis2
PAGE_DIR := $(CURDIR)/build/page
JOBS ?= 2
PAGE_FOLDERS = $(wildcard core requirements registers documents risk suppliers bia planning reports training emergency assistant masterdata)
XVFB := xvfb-run -a -s "-screen 0 1600x1000x24"

.PHONY: deps build page host run test test-static test-unit test-data test-page-e2e test-host bench soak serve clean

deps:
	tools/install-deps.sh

page:
	node tools/build-page.mjs

host: page
	cmake -S host -B $(HOST_BUILD) -DQZW_PAGE_DIR=$(PAGE_DIR) >/dev/null
	cmake --build $(HOST_BUILD) -j$(JOBS)

build: page host

run: deps build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then $(HOST_BIN); else $(XVFB) $(HOST_BIN); fi

# Static checks: types, module boundaries, formatting of the host sources.
test-static:
	npx tsc --noEmit -p tsconfig.json
	npx depcruise --config .dependency-cruiser.cjs main.ts $(PAGE_FOLDERS)
	npx prettier --check .
	clang-format --dry-run --Werror $$(find host/src host/e2e -name '*.cc' -o -name '*.h')

test-data:
	node tools/check-data.mjs

test-unit:
	npx vitest run

test-page-e2e: page
	npx playwright test

test-host: host
	ctest --test-dir $(HOST_BUILD) --output-on-failure

test: deps build test-static test-data test-unit test-page-e2e test-host
	@echo "all test suites passed"

bench: deps build
	node bench/run.mjs

# Crash safety: start, type and kill the host with SIGKILL, CYCLES times (the CI run is short).
soak: host
	QZW_SOAK_CYCLES=$${CYCLES:-200} QZW_HOST_BIN=$(HOST_BIN) $(XVFB) node --test host/e2e/crash_soak.e2e.mjs

serve: page
	node tools/serve.mjs $${PORT:-8080}

clean:
	rm -rf build test-results
