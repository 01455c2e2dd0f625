import { defineConfig } from 'vitest/config';

export default defineConfig({
  // Template files are bundled as text by the page build; tests load them the same way.
  plugins: [
    {
      name: 'html-as-text',
      enforce: 'pre',
      transform: (code: string, id: string) =>
        id.endsWith('.html') ? { code: `export default ${JSON.stringify(code)};`, map: null } : null,
    },
  ],
  test: {
    include: [
      '{core,requirements,registers,documents,risk,suppliers,bia,planning,reports,training,emergency,assistant,masterdata}/**/*.test.ts',
    ],
    environment: 'jsdom',
    globals: true,
  },
});
