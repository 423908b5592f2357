#pragma once

#include <cstddef>
#include <cstdint>

// One entry function per reader of outside input. The libFuzzer drivers and
// the regression test call the same functions; each returns 0.

int kzFuzz_bankfile(const uint8_t *data, size_t size);
int kzFuzz_banklibrary(const uint8_t *data, size_t size);
int kzFuzz_inifile(const uint8_t *data, size_t size);
int kzFuzz_answerflags(const uint8_t *data, size_t size);
int kzFuzz_history(const uint8_t *data, size_t size);
int kzFuzz_startupfiles(const uint8_t *data, size_t size);
int kzFuzz_upgrade(const uint8_t *data, size_t size);
int kzFuzz_conversions(const uint8_t *data, size_t size);
int kzFuzz_settingsfile(const uint8_t *data, size_t size);
int kzFuzz_registry(const uint8_t *data, size_t size);
int kzFuzz_pages(const uint8_t *data, size_t size);
int kzFuzz_quorlab_cli(const uint8_t *data, size_t size);
int kzFuzz_quorlab_lab(const uint8_t *data, size_t size);
int kzFuzz_pellant(const uint8_t *data, size_t size);
int kzFuzz_merrox(const uint8_t *data, size_t size);
int kzFuzz_gift(const uint8_t *data, size_t size);
int kzFuzz_aiken(const uint8_t *data, size_t size);
int kzFuzz_moodlexml(const uint8_t *data, size_t size);
