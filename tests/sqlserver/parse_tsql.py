#!/usr/bin/env python3
"""Parses T-SQL statements with sqlglot; exit 0 when every one parses, 1 otherwise, 77 without sqlglot.

Input: a file of statements separated by lines holding only "--@@".
sqlglot 10.x (Debian bookworm) knows neither the OUTPUT clause nor the IF statement: "OUTPUT
INSERTED.<col>" is checked by pattern and taken out before parsing, and "IF <condition> <statement>"
is parsed as the condition (inside a CASE) and the statement apart; a column's "IDENTITY(seed,step)"
is taken out too, and "DROP INDEX <index> ON <table>" is read in its older form "<table>.<index>".
"""
import re
import sys

try:
    import sqlglot
except ImportError:
    sys.exit(77)

OUTPUT = re.compile(r"\)\s+OUTPUT\s+INSERTED\.\w+\s+(VALUES|SELECT)\b", re.I)


BODY = re.compile(r"(CREATE|ALTER|INSERT|UPDATE|DELETE|DROP|EXEC|SELECT|BEGIN)\b", re.I)


def split_if(text):
    """(condition, statement) of "IF <condition> <statement>", or None when text is no IF."""
    m = re.match(r"\s*IF\s", text, re.I)
    if not m:
        return None
    depth, quote, i = 0, False, m.end()
    while i < len(text):
        c = text[i]
        if quote:
            quote = c != "'"
        elif c == "'":
            quote = True
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and (text[i - 1].isspace()) and BODY.match(text, i):
            return text[m.end():i], text[i:]
        i += 1
    return None


def check(text):
    parts = split_if(text)
    if parts:
        why = check("SELECT CASE WHEN %s THEN 1 END" % parts[0])
        return why or check(parts[1])
    if re.search(r"\bOUTPUT\b", text, re.I):
        if not OUTPUT.search(text):
            return "OUTPUT is not between the column list and VALUES/SELECT"
        text = re.sub(r"\s+OUTPUT\s+INSERTED\.\w+", "", text, flags=re.I)
    text = re.sub(r"\bIDENTITY\s*\(\s*\d+\s*,\s*\d+\s*\)", "", text, flags=re.I)
    text = re.sub(r"\bDROP\s+INDEX\s+(\w+)\s+ON\s+(\w+)", r"DROP INDEX \2.\1", text, flags=re.I)
    # An index's INCLUDE list (covering columns) is not known to this parser either.
    text = re.sub(r"\)\s*INCLUDE\s*\([^)]*\)", ")", text, flags=re.I)
    try:
        parsed = sqlglot.parse(text, read="tsql", error_level=sqlglot.ErrorLevel.RAISE)
    except Exception as e:  # the parser's own error types differ between versions
        return str(e).splitlines()[0]
    if not parsed or any(p is None for p in parsed):
        return "no statement"
    return None


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    failed = 0
    for stmt in (s.strip() for s in re.split(r"^--@@$", text, flags=re.M)):
        body = re.sub(r"^--[^\n]*\n", "", stmt, flags=re.M).strip()
        if not body:
            continue
        why = check(body)
        if why:
            failed += 1
            print("PARSE ERROR: %s\n  %s" % (why, stmt.replace("\n", "\n  ")))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
