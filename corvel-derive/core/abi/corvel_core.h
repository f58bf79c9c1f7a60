/* corvel_core.h — the C ABI between the Rust proc-macro crate and the C++ core: plain data only. */
#ifndef CORVEL_CORE_H_
#define CORVEL_CORE_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bumped whenever a struct or function below changes; the bridge refuses a mismatch. */
#define CORVEL_CORE_ABI_VERSION 2u

/* The constants below are made of the rows of corvel_abi.def, which documents each one. */

/* Token kinds (CV_TOKEN_*). A group is an OPEN record, its content, and a CLOSE record. */
enum {
#define CV_ABI_TOKEN(name, value) CV_TOKEN_##name = value,
#include "corvel_abi.def"
};

/* Group delimiters (CV_DELIM_*). */
enum {
#define CV_ABI_DELIM(name, value) CV_DELIM_##name = value,
#include "corvel_abi.def"
};

/* Bits of a record's flags (CV_FLAG_*). */
enum {
#define CV_ABI_FLAG(name, value) CV_FLAG_##name = value,
#include "corvel_abi.def"
};

/*
 * One token. `span` indexes the host's table of spans and original tokens; 0 is the call site.
 * On input, an OPEN record carries the group's whole span and a CLOSE record its closing
 * delimiter's span. `text_offset`/`text_len` address the stream's text blob.
 */
typedef struct CvToken {
  uint8_t kind;
  uint8_t delimiter;
  uint8_t flags;
  uint8_t reserved;
  uint32_t span;
  uint32_t text_offset;
  uint32_t text_len;
} CvToken;

/* A borrowed token stream: an array of records and the text they point into. */
typedef struct CvTokenStream {
  const CvToken* tokens;
  size_t token_count;
  const char* text;
  size_t text_len;
} CvTokenStream;

/* The macros (CV_MACRO_*), in the order of the crate's macro table. */
enum {
#define CV_ABI_MACRO(name, value, kind, form, text) CV_MACRO_##name = value,
#include "corvel_abi.def"
};

/* An expansion result owned by the core; free it with corvel_core__Output__drop. */
typedef struct CvOutput CvOutput;

/* Returns CORVEL_CORE_ABI_VERSION of the compiled core. */
uint32_t corvel_core__abi_version(void);

/*
 * Runs one macro. `argument` is the attribute argument (ignored, and may be NULL, for derives);
 * `item` the annotated item. Never fails and never throws: malformed input, including a
 * malformed wire stream, yields a stream holding a compile-error invocation.
 * Returns NULL only when memory for the result itself cannot be had.
 */
CvOutput* corvel_core__expand(uint32_t macro_kind, const CvTokenStream* argument,
                              const CvTokenStream* item);

/* The tokens of an output; valid until the output is dropped. */
CvTokenStream corvel_core__Output__stream(const CvOutput* output);

/* Text of ASCII characters. */
typedef struct CvText {
  const char* text;
  size_t len;
} CvText;

/*
 * The merged text of an output: one parenthesised run of tokens for each CV_TOKEN_PIECE
 * record, in order, for the host to lex in one call; every token in it carries the call site
 * span. Valid until the output is dropped.
 */
CvText corvel_core__Output__merged(const CvOutput* output);

/* Frees an output returned by corvel_core__expand; NULL is allowed. */
void corvel_core__Output__drop(CvOutput* output);

#ifdef __cplusplus
}
#endif

#endif /* CORVEL_CORE_H_ */
