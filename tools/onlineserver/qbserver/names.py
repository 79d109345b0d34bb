"""The one rule for names that become part of a path (the game's client applies the same)."""

import re

MAX_NAME_LENGTH = 64
_ALLOWED = re.compile(r"[A-Za-z0-9_.@ -]+")


def is_safe_name(name):
    """True when name may be joined to a folder: 1..64 characters of [A-Za-z0-9_.@ -],
    not starting with '.', without '..'."""
    if not isinstance(name, str) or not name or len(name) > MAX_NAME_LENGTH:
        return False
    if name.startswith(".") or ".." in name:
        return False
    return _ALLOWED.fullmatch(name) is not None
