// The SoundFont the user picked, kept in this browser (IndexedDB) for later visits: one record of its
// name, size and bytes, replaced by the next one picked and deleted when it is forgotten.
const databaseName = 'tonex';
const storeName = 'soundFont';
const key = 'current';

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(databaseName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(storeName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function inStore(mode, act) {
  const database = await openDatabase();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction(storeName, mode);
      const request = act(transaction.objectStore(storeName));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error ?? new Error('aborted'));
    });
  } finally {
    database.close();
  }
}

// {name, size, bytes} or null.
export const storedSoundFont = async () => (await inStore('readonly', (store) => store.get(key))) ?? null;
export const keepSoundFont = (soundFont) => inStore('readwrite', (store) => store.put(soundFont, key));
export const forgetSoundFont = () => inStore('readwrite', (store) => store.delete(key));
