#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/.

Run it again after changing a seed here; the files are committed so the
fuzzers start from the same inputs everywhere. Only the files named below are
written: anything else in the folders is left alone.
"""
from pathlib import Path

BOM = b"\xff\xfe"


def utf16(text: str) -> bytes:
    # surrogatepass lets a seed hold an unpaired surrogate, as a damaged file might.
    return text.encode("utf-16-le", "surrogatepass")


LOG_LOADER = {
    # what the program writes: three lines per rename, BOM, CR LF
    "bom_crlf_japanese.bin": BOM + utf16(
        "C:\\Users\\山田\\書類\r\n報告書 2026年.pdf\r\n"
        "dovetailmoss20261215-093000-00123456.pdf\r\n"),
    "no_bom_lf.bin": utf16("C:\\temp\nold name.txt\nnew-name.txt\n"),
    "lone_cr_no_last_terminator.bin": BOM + utf16("first\rsecond\r\rthird"),
    "nul_in_middle.bin": BOM + utf16("before\r\nhal") + b"\x00\x00" + utf16("f\r\nafter\r\n"),
    "odd_length.bin": BOM + utf16("odd\r\nlength") + b"\x41",
    "unpaired_surrogate.bin": BOM + utf16("a\ud800b\r\n\udc00\r\n\U0001f600\r\n"),
    "bom_only.bin": BOM,
}

INT_TEXT = {
    "hex_0x.bin": utf16("0x20"),
    "hex_dollar_all_bits.bin": utf16("$FFFFFFFF"),
    "blank_negative.bin": utf16(" -12"),
    "hex_x.bin": utf16("x7f"),
    "letters.bin": utf16("abc"),
    "most_negative.bin": utf16("-2147483648"),
    "hex_most_negative.bin": utf16("$80000000"),
    "prefix_only.bin": utf16("0X"),
}


def write(folder: Path, seeds: dict) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main() -> None:
    corpus = Path(__file__).resolve().parent / "corpus"
    write(corpus / "log_loader", LOG_LOADER)
    write(corpus / "int_text", INT_TEXT)


if __name__ == "__main__":
    main()
