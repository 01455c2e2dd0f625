// Name normalisation (shared with the other features through the core) and register file names.
import { normName } from '../core/namen';

export { normName, tokens, TOKEN_STOPP } from '../core/namen';

/** File-name fragment: normalised name, white space as "_", at most 50 characters; "register" when empty. */
export function safeFileName(s: unknown): string {
  const out = normName(s).replace(/\s+/g, '_').slice(0, 50);
  return out || 'register';
}
