"""Waiting for what the programs under test do: polled for with a deadline, never slept for a fixed time."""

import time

TIMEOUT_SECONDS = 20.0
POLL_SECONDS = 0.02


def wait_until(predicate, what, timeout=TIMEOUT_SECONDS):
    """Polls predicate until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def holds_for(predicate, seconds):
    """Whether predicate stays true at every poll for the whole span: the only way to show that nothing happens."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not predicate():
            return False
        time.sleep(POLL_SECONDS)
    return bool(predicate())
