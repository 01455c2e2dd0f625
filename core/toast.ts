// The short message: 2200 ms; a new message replaces the current one and restarts the time.
let timer: ReturnType<typeof setTimeout> | null = null;

export function toast(msg: string): void {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = String(msg ?? '');
  el.classList.add('show');
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    el.classList.remove('show');
    timer = null;
  }, 2200);
}
