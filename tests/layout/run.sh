#!/usr/bin/env bash
# Checks that the derives refuse, at build time, a struct whose layout is not the one they
# read (cases/src/lib.rs, one feature per struct), and that the look-alikes without a
# feature build and behave. The crates are outside the workspace.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cargo="$repo/scripts/cargo"
manifest="$here/cases/Cargo.toml"
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target/layout}"
# Each case and a text its build must fail with: the derives' layout checks say that they
# "read other fields than the struct has", their field type checks "the derive validates this
# field as". The unsized derive checks each field's type and offset in one constant, so a type
# that differs from the one it validates is reported as such, and that constant's offsets are
# not evaluated.
ule_layout="derive(ULE) read other fields than the struct has"
varule_layout="derive(VarULE) read other fields than the struct has"
ule_offset="derive(ULE) read other fields than the struct has: a field does not start where"
varule_offset="derive(VarULE) read other fields than the struct has: a field does not start where"
field_type="the derive validates this field as"
cases=(
  "added_after|$ule_layout"
  "inserted_after|$varule_layout"
  "swapped_after|$ule_offset"
  "swapped_after_varule|$varule_offset"
  "aligned_after|derive(ULE) must be applied to a struct whose alignment is 1"
  "aligned_after_varule|derive(VarULE) must be applied to a struct whose alignment is 1"
  "counted_type|$ule_layout"
  "shadowed_offset|$ule_layout"
  "shadowed_offset_varule|$field_type"
  "shadowed_zero|$field_type"
  "shadowed_zero_varule|$field_type"
  "shadowed_zero_make_ule|$field_type"
  "shadowed_zero_tail|$field_type"
  "shadowed_zero_multi|$field_type"
  "associated_type|$field_type"
  "zero_sized|derive(ULE) must be applied to a struct whose size is not zero"
  "renumbered_variant|#[make_ule] read other variants than the enum has"
  "enum_byte_from_module|expected \`EnumByte<Kind>\`"
  "shadowed_enum_byte|expected \`EnumByte<Color>\`, found \`EnumByte<_>\`"
  "shadowed_field_check|$ule_offset"
  "self_in_field|#[make_varule] does not accept \`Self\` in a field type"
)

"$cargo" test --quiet --manifest-path "$manifest"
failed=0
for entry in "${cases[@]}"; do
  case=${entry%%|*}
  expected=${entry#*|}
  if out=$("$cargo" check --quiet --manifest-path "$manifest" --features "$case" 2>&1); then
    echo "layout: $case builds, but it must not" >&2
    failed=1
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "layout: $case fails for another reason than \"$expected\":" >&2
    echo "$out" >&2
    failed=1
  else
    echo "layout: $case refused"
  fi
done
exit "$failed"
